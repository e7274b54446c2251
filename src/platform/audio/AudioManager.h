// PLACEHOLDER until the audio manager lands: play requests are traced only.
#pragma once

#include <string>

namespace engine {

class Engine;

class AudioManager {
 public:
  explicit AudioManager(Engine& engine) : engine_(engine) {}
  void Update(float realDelta) {}

 private:
  Engine& engine_;
};

}  // namespace engine
