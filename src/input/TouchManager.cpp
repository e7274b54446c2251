/*
 * Routes input for a level, frame by frame. While the level history is replaying, its due taps are
 * handed out and live input is ignored; otherwise keys are handled first and then the pointer. A
 * press goes through TapAt, which stops at widgets, to Pick, which asks Choose for a target,
 * clicks it, and tells both the pick report and the history. WouldReach runs the same choice
 * without clicking, so its answer matches what a press would do.
 */
#include "input/TouchManager.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "core/LayersAndTags.h"
#include "input/ITouchable.h"
#include "input/KeyboardFocus.h"
#include "input/PickReport.h"
#include "input/TouchDetector.h"
#include "level/Camera_Manager.h"
#include "level/LevelHistory.h"
#include "platform/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/widgets/UiSystem.h"
#include "ui/UIScript.h"

namespace {

using Tag = LayersAndTags::Tag;

bool IsDirectTouchable(const engine::GameObject& o) {
  return o.CompareTag(Tag::GUZIK) || o.CompareTag(Tag::GUZIK_ARROW) || o.CompareTag(Tag::CONNECTION_LINE);
}

}  // namespace

void TouchManager::Awake() { engine().service<LevelHistory>().BeginLevel(engine().activeSceneBuildIndex()); }

void TouchManager::Update() {
  LevelHistory& history = engine().service<LevelHistory>();
  const LevelHistory::Tap* due = nullptr;
  // A true result gives the whole frame to the history: the return below skips the keys, the
  // keyboard focus and the pointer.
  if (history.OnLevelFrame(&due)) {
    // Several taps can fall due in one frame; they are replayed in order until NextDue returns
    // null.
    for (; due; due = history.NextDue()) Replay(*due);
    return;
  }
  engine::Input& input = engine().input();
  if (input.KeyDown(engine::Key::Escape))
    if (UIScript* ui = UIScript::Get()) ui->ToggleMenu();
  if (input.KeyDown(engine::Key::R)) history.RequestRestart();
  if (input.KeyDown(engine::Key::U) || input.KeyDown(engine::Key::CtrlZ)) history.RequestUndo();
  // Runs before the pointer test, so the focus gets its turn on frames without a press too.
  if (KeyboardFocus* focus = KeyboardFocus::Get()) focus->OnFrame(*this);
  if (!input.pointerDown) return;
  TapAt(input.pointerPosition);
}

void TouchManager::TapAt(engine::Vector2 pixel) {
  std::vector<engine::UiGraphic*> widgets = engine().service<engine::UiSystem>().RaycastWidgets(pixel);
  if (!widgets.empty()) {
    engine().service<PickReport>().Dropped(PickReport::kWidget, &widgets.front()->gameObject());
    return;
  }
  // A press beside the menu closes it and still goes on to Pick, so the same press can also click
  // a touchable.
  if (UIScript* ui = UIScript::Get(); ui && ui->isMenuVisible) ui->ToggleMenu();
  Pick(pixel);
}

ITouchable* TouchManager::WouldReach(engine::Vector2 pixel) {
  if (engine().service<engine::UiSystem>().IsPointerOverWidget(pixel)) return nullptr;
  Camera_Manager* cameras = Camera_Manager::Get();
  engine::Camera* cam = cameras ? cameras->GetActiveCamera() : nullptr;
  if (!cam) return nullptr;
  Choice choice = Choose(*cam, pixel);
  if (choice.touchable) return choice.touchable;
  // An occluded detector counts as no target, just as Pick drops it.
  if (!choice.detector || choice.occluder) return nullptr;
  return choice.detector->GetGuzik();
}

// Works in two stages: a direct hit returns at once with no detector set, and only without one are
// the detectors searched. The occluder is looked for only once a detector has been chosen, so it
// is never set alone.
TouchManager::Choice TouchManager::Choose(engine::Camera& cam, engine::Vector2 pointer) {
  engine::Engine& e = engine();
  engine::Ray ray = cam.ScreenPointToRay(pointer);
  engine::Physics& physics = e.physics();

  // The nearest box surface on the ray, and the nearest direct touchable (the first among
  // equals); the touchable counts only when no box surface is nearer than it.
  Choice choice;
  engine::RaycastHit hit;
  auto isBox = [](const engine::RaycastHit& h) { return h.object->CompareTag(Tag::BOX); };
  // Without a box the limit stays at kFar, which leaves hits up to that distance eligible.
  float boxDistance = kFar;
  if (physics.Raycast(ray.origin, ray.direction, hit, engine::Physics::kInfinity, engine::LayerMask::All(), isBox))
    boxDistance = std::min(boxDistance, hit.distance);
  auto isDirect = [](const engine::RaycastHit& h) { return IsDirectTouchable(*h.object) && h.distance < kFar; };
  // A tie goes to the touchable: with a box surface at 8, a touchable at 8 is taken and one at 9
  // is not. If the object hit has no ITouchable, the search falls through to the detectors.
  if (physics.Raycast(ray.origin, ray.direction, hit, engine::Physics::kInfinity, engine::LayerMask::All(), isDirect) &&
      boxDistance >= hit.distance)
    choice.touchable = hit.object->GetComponent<ITouchable>();
  if (choice.touchable) return choice;

  // Among the detectors not behind the nearest box surface, the one whose touchable is nearest
  // the pointer on screen (the first in hit order among equals).
  float bestScreenDistance = kFar;
  for (const engine::RaycastHit& h : physics.RaycastAll(ray.origin, ray.direction)) {
    if (!h.object->CompareTag(Tag::TOUCH_DETECTOR) || !(boxDistance >= h.distance)) continue;
    TouchDetector* detector = h.object->GetComponent<TouchDetector>();
    ITouchable* served = detector ? detector->GetGuzik() : nullptr;
    if (!served) continue;
    // Measured to the touchable's centre, not to where the ray meets the detector, so overlapping
    // detectors are told apart by what they serve.
    engine::Vector3 p = cam.WorldToScreenPoint(served->GetTransform().position());
    float screenDistance = engine::Vector2::Distance({p.x, p.y}, pointer);
    // With touchables 40 and 25 pixels from the pointer, the second wins. One at kFar pixels or
    // more is never chosen.
    if (screenDistance < bestScreenDistance) {
      choice.detector = detector;
      bestScreenDistance = screenDistance;
    }
  }
  if (!choice.detector) return choice;

  // The detector's touchable must not be hidden behind anything on its way to the camera.
  engine::Vector3 camPos = cam.transform().position();
  engine::Vector3 centre = choice.detector->GetGuzik()->GetTransform().position();
  float d = engine::Vector3::Distance(camPos, centre);
  // Compares object centres, not hit points. Detectors are left out because they are invisible,
  // and the strict comparison keeps an object centred exactly on the touchable from hiding it.
  auto inFront = [&](const engine::RaycastHit& h) {
    return !h.object->CompareTag(Tag::TOUCH_DETECTOR) &&
           engine::Vector3::Distance(camPos, h.object->transform().position()) < d;
  };
  // Cast from the touchable towards the camera, so the occluder is the first matching object on
  // the way out from the touchable.
  if (physics.Raycast(centre, camPos - centre, hit, kOcclusionRayLength, engine::LayerMask::All(), inFront))
    choice.occluder = hit.object;
  return choice;
}

void TouchManager::Pick(engine::Vector2 pointer) {
  engine::Engine& e = engine();
  Camera_Manager* cameras = Camera_Manager::Get();
  engine::Camera* cam = cameras ? cameras->GetActiveCamera() : nullptr;
  PickReport& report = e.service<PickReport>();
  if (!cam) {
    report.Dropped(PickReport::kMiss, nullptr);
    return;
  }
  Choice choice = Choose(*cam, pointer);
  if (ITouchable* chosen = choice.touchable) {
    report.Handing(*chosen);
    LevelHistory& history = e.service<LevelHistory>();
    // The tap is taken before the click and recorded after it, because only then does the report
    // know whether the touchable refused. The refusal is read between Handing and Handed.
    LevelHistory::Tap tap = history.TapOn(chosen->GetTransform().gameObject(), false);
    chosen->OnClick();
    history.RecordTap(std::move(tap), !report.refused());
    report.Handed(PickReport::kDirect);
    return;
  }
  if (!choice.detector) {
    report.Dropped(PickReport::kMiss, nullptr);
    return;
  }
  // Choose skips detectors that serve nothing, so the pointer is not null here.
  ITouchable& served = *choice.detector->GetGuzik();
  if (choice.occluder) {
    report.Dropped(PickReport::kOccluded, &served.GetTransform().gameObject(), choice.occluder);
    return;
  }
  report.Handing(served);
  LevelHistory& history = e.service<LevelHistory>();
  // Names the detector's object, not the touchable's; the true flag makes Replay look for a
  // TouchDetector on it.
  LevelHistory::Tap tap = history.TapOn(choice.detector->gameObject(), true);
  choice.detector->OnClickExternalCall();
  history.RecordTap(std::move(tap), !report.refused());
  report.Handed(PickReport::kDetector);
}

// Repeats the Handing, click, Handed order of Pick but does no ray cast, so camera and occlusion
// play no part. Nothing is recorded again.
void TouchManager::Replay(const LevelHistory::Tap& tap) {
  PickReport& report = engine().service<PickReport>();
  LevelHistory& history = engine().service<LevelHistory>();
  engine::GameObject* target = history.Resolve(tap);
  bool reached = false, accepted = false;
  if (target && tap.viaDetector) {
    TouchDetector* detector = target->GetComponent<TouchDetector>();
    if (detector && detector->GetGuzik()) {
      report.Handing(*detector->GetGuzik());
      detector->OnClickExternalCall();
      reached = true;
      accepted = !report.refused();
      report.Handed(PickReport::kDetector);
    }
  } else if (ITouchable* touchable = target ? target->GetComponent<ITouchable>() : nullptr) {
    report.Handing(*touchable);
    touchable->OnClick();
    reached = true;
    accepted = !report.refused();
    report.Handed(PickReport::kDirect);
  }
  // Reported even when the target was not found, with both flags false, so the history hears the
  // outcome of each tap.
  history.ReplayedTap(tap, reached, accepted);
}

bool TouchManager::IsPointerOverUIObject() {
  engine::Engine& e = engine();
  return e.service<engine::UiSystem>().IsPointerOverWidget(e.input().pointerPosition);
}
