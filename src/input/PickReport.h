// What the touch picker made of this frame's tap, for the trace's one "pick" line per tap.
// The picker opens the report with Handing() before it calls the touchable's OnClick() and
// closes it with Handed() after; a touchable that turns the tap down says
// why through Refuse(), so that the line tells a refused tap from a taken one. A refusal from any
// other object, or outside a hand-over, is not recorded (a tumbling cube's landing is no tap).
#pragma once

#include <string>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine
class ITouchable;

class PickReport {
 public:
  // Results of a tap, as the trace writes them.
  static constexpr const char* kDirect = "direct";
  static constexpr const char* kDetector = "detector";
  static constexpr const char* kOccluded = "occluded";
  static constexpr const char* kWidget = "widget";
  static constexpr const char* kMiss = "miss";
  // Refusals by the touchable.
  static constexpr const char* kNotVisible = "not_visible";
  static constexpr const char* kLevelMoving = "level_moving";
  static constexpr const char* kPressedForever = "pressed_forever";
  static constexpr const char* kBlocked = "blocked";

  explicit PickReport(engine::Engine& engine) : engine_(engine) {}

  // The object turns down the tap it was handed, for `reason`; the first reason counts.
  static void Refuse(const engine::GameObject& object, const char* reason);

  // Around the touchable's OnClick(); Handed() writes the line: `via` (kDirect or kDetector) when
  // the tap was taken, else the refusal with `via` beside it.
  void Handing(ITouchable& touchable);
  void Handed(const char* via);
  // Between Handing() and Handed(): the touchable turned the tap down.
  bool refused() const { return refusal_ != nullptr; }
  // A tap that reached no touchable: kOccluded (with the object in front), kWidget or kMiss.
  void Dropped(const char* result, const engine::GameObject* object, const engine::GameObject* by = nullptr);

 private:
  engine::Engine& engine_;
  // Only compared, never followed; set for the length of one OnClick().
  const engine::GameObject* handedTo_ = nullptr;
  std::string path_;
  const char* refusal_ = nullptr;
};
