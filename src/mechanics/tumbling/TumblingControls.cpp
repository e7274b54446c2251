/*
 * Gates, sets up and animates the cube control buttons. A button collects its cubes first and
 * hands that list to AcceptPress at each press, before it moves anything. No state is kept here:
 * the answer comes from the cubes, FloatingAnimation and SolutionManager.
 */
#include "mechanics/tumbling/TumblingControls.h"

#include "input/PickReport.h"
#include "level/FloatingAnimation.h"
#include "level/SolutionManager.h"
#include "mechanics/tumbling/TumblingCube.h"
#include "platform/Engine.h"
#include "platform/tween/TweenManager.h"

namespace tumbling {

namespace {
constexpr const char* kTouchDetectorTemplate = "Prefabs/TouchDetector";
constexpr const char* kRefusedTumbling = "tumbling";
constexpr const char* kRefusedLevelComplete = "level_complete";
constexpr float kSquashSeconds = 0.1f;
constexpr float kSquashedX = 0.07f;
constexpr float kRestX = 0.35f;
}  // namespace

std::vector<engine::Handle<TumblingCube>> CollectCubes(engine::GameObject& anyObject) {
  std::vector<engine::Handle<TumblingCube>> out;
  for (TumblingCube* c : anyObject.engine().FindObjectsOfType<TumblingCube>()) out.push_back(engine::HandleOf(c));
  return out;
}

// A handle whose cube is gone counts as still, so an empty or outdated list does not block a
// press.
bool AnyTumbling(const std::vector<engine::Handle<TumblingCube>>& cubes) {
  for (const auto& h : cubes)
    if (TumblingCube* c = h.get(); c && c->GetIsTumbling()) return true;
  return false;
}

bool AcceptPress(engine::GameObject& button, const std::vector<engine::Handle<TumblingCube>>& cubes) {
  FloatingAnimation* floating = FloatingAnimation::Get();
  SolutionManager* solution = SolutionManager::Get();
  const char* reason = nullptr;
  // The first match is the one reported, so a tumbling cube hides a moving or finished level. A
  // singleton that does not exist refuses nothing.
  if (AnyTumbling(cubes)) reason = kRefusedTumbling;
  else if (floating && floating->IsAnimatingLevelInOut()) reason = PickReport::kLevelMoving;
  else if (solution && solution->IsLevelComplete()) reason = kRefusedLevelComplete;
  if (!reason) return true;
  PickReport::Refuse(button, reason);
  return false;
}

void MakeTouchDetector(engine::GameObject& button, engine::Vector3 scale) {
  engine::Transform& t = button.transform();
  // The detector registers itself through SetTouchDetector while it is made.
  if (engine::GameObject* detector = button.engine().resources().Instantiate(kTouchDetectorTemplate, &t, t.position(), t.rotation()))
    detector->transform().SetLocalScale(scale);
}

void Squash(engine::GameObject& button) {
  engine::TweenManager& tweens = button.engine().tweens();
  engine::Transform& t = button.transform();
  // The way back ends at a fixed scale, not at the one before the press, so a button has to rest
  // at a local x scale of 0.35 or it changes size.
  tweens.Sequence(button)
      .Append(tweens.ScaleLocalX(t, kSquashedX, kSquashSeconds))
      .Append(tweens.ScaleLocalX(t, kRestX, kSquashSeconds));
}

}  // namespace tumbling
