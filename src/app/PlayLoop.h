// The player's game without its window: setting the engine up as the window game does, and the
// frame loop that turns real time into frames. The window (or a test) supplies the events, the
// clock and the drawing.
#pragma once

#include <string>

namespace engine {
class Engine;
class PointerTracker;
}  // namespace engine

namespace app {

// What the frame loop needs of a window.
class PlayWindow {
 public:
  virtual ~PlayWindow() = default;
  // Seconds on a steady clock.
  virtual double Now() = 0;
  virtual void Sleep(double seconds) = 0;
  // Hands the window's input events since the last call to the pointer.
  virtual void PumpEvents(engine::PointerTracker& pointer) = 0;
  virtual bool CloseRequested() = 0;
  virtual int DrawableWidth() = 0;
  virtual int DrawableHeight() = 0;
  // Draws the engine's frame if the window is shown; true when it drew (the loop then swaps).
  virtual bool Draw(engine::Engine& e) = 0;
  virtual void Swap() = 0;
};

// Real time to frame steps. Game time moves in whole ticks of 1/1440 s (a whole number of ticks
// per frame at 30, 60, 90, 120, 144 and 240 Hz; 1/60 s is the headless runner's step exactly),
// the rest carried to the next frame, so that the steps of a window run repeat frame after frame
// and a record of them stays small. A stall counts as at most kMaxStep.
class FrameClock {
 public:
  static constexpr int kTicksPerSecond = 1440;
  static constexpr float kMaxStep = 0.1f;

  explicit FrameClock(double start) : last_(start) {}
  // The step of the frame that ends at `now`.
  float Step(double now);

 private:
  double last_;
  double carry_ = 0;
};

// The shipped build with the player's settings, audio by name (the window hands the rendered
// sounds over later) and scene 0 loaded, whose bootstrap goes where the player left off. False
// with a message on bad data.
bool SetUpPlayerGame(engine::Engine& e, std::string* error);

// Frames until the window closes or the game quits. With `synthesize`, the sounds are rendered on
// a worker from the first drawn frame of a level on and handed over as they are ready.
void RunPlayLoop(engine::Engine& e, PlayWindow& window, bool synthesize);

}  // namespace app
