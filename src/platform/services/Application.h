// The application: asking it to quit. (The target frame rate is in Time.)
#pragma once

namespace engine {

class Engine;

class Application {
 public:
  explicit Application(Engine&) {}
  // Asks the main loop to end after the current frame.
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

 private:
  bool quitRequested_ = false;
};

}  // namespace engine
