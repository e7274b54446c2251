#include "input/TouchManager.h"

#include <string_view>
#include <utility>
#include <vector>

#include "core/LayersAndTags.h"
#include "input/ITouchable.h"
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
  if (history.OnLevelFrame(&due)) {
    if (due) Replay(*due);
    return;
  }
  engine::Input& input = engine().input();
  if (input.KeyDown(engine::Key::Escape))
    if (UIScript* ui = UIScript::Get()) ui->ToggleMenu();
  if (input.KeyDown(engine::Key::R)) history.RequestRestart();
  if (input.KeyDown(engine::Key::U) || input.KeyDown(engine::Key::CtrlZ)) history.RequestUndo();
  if (!input.pointerDown) return;
  if (IsPointerOverUIObject()) {
    std::vector<engine::UiGraphic*> widgets = engine().service<engine::UiSystem>().RaycastWidgets(input.pointerPosition);
    engine().service<PickReport>().Dropped(PickReport::kWidget, &widgets.front()->gameObject());
    return;
  }
  if (UIScript* ui = UIScript::Get(); ui && ui->isMenuVisible) ui->ToggleMenu();
  Pick();
}

void TouchManager::Pick() {
  engine::Engine& e = engine();
  Camera_Manager* cameras = Camera_Manager::Get();
  engine::Camera* cam = cameras ? cameras->GetActiveCamera() : nullptr;
  PickReport& report = e.service<PickReport>();
  if (!cam) {
    report.Dropped(PickReport::kMiss, nullptr);
    return;
  }
  engine::Vector2 pointer = e.input().pointerPosition;
  engine::Ray ray = cam->ScreenPointToRay(pointer);
  std::vector<engine::RaycastHit> hits = e.physics().RaycastAll(ray.origin, ray.direction);

  // The nearest box surface on the ray.
  float boxDistance = kFar;
  for (const engine::RaycastHit& hit : hits)
    if (hit.object->CompareTag(Tag::BOX) && hit.distance < boxDistance) boxDistance = hit.distance;

  // The hit order is not relied on: the nearest touchable wins (the first among equals), and
  // among detectors the one whose touchable is nearest the pointer on screen.
  float bestDistance = kFar;
  ITouchable* chosen = nullptr;
  float bestScreenDistance = kFar;
  TouchDetector* chosenDetector = nullptr;
  for (const engine::RaycastHit& hit : hits) {
    engine::GameObject& o = *hit.object;
    if (IsDirectTouchable(o) && hit.distance < bestDistance) {
      bestDistance = hit.distance;
      if (boxDistance >= hit.distance) chosen = o.GetComponent<ITouchable>();
    }
    if (o.CompareTag(Tag::TOUCH_DETECTOR)) {
      TouchDetector* detector = o.GetComponent<TouchDetector>();
      ITouchable* served = detector ? detector->GetGuzik() : nullptr;
      if (!served) continue;
      engine::Vector3 p = cam->WorldToScreenPoint(served->GetTransform().position());
      float screenDistance = engine::Vector2::Distance({p.x, p.y}, pointer);
      if (screenDistance < bestScreenDistance && boxDistance >= hit.distance) {
        chosenDetector = detector;
        bestScreenDistance = screenDistance;
      }
    }
  }

  if (chosen) {
    report.Handing(*chosen);
    LevelHistory& history = e.service<LevelHistory>();
    LevelHistory::Tap tap = history.TapOn(chosen->GetTransform().gameObject(), false);
    chosen->OnClick();
    history.RecordTap(std::move(tap), !report.refused());
    report.Handed(PickReport::kDirect);
    return;
  }
  if (!chosenDetector) {
    report.Dropped(PickReport::kMiss, nullptr);
    return;
  }

  // The detector's touchable must not be hidden behind anything on its way to the camera.
  engine::Vector3 camPos = cam->transform().position();
  ITouchable& served = *chosenDetector->GetGuzik();
  engine::Vector3 centre = served.GetTransform().position();
  float d = engine::Vector3::Distance(camPos, centre);
  for (const engine::RaycastHit& hit : e.physics().RaycastAll(centre, camPos - centre, kOcclusionRayLength)) {
    if (hit.object->CompareTag(Tag::TOUCH_DETECTOR)) continue;
    if (engine::Vector3::Distance(camPos, hit.object->transform().position()) < d) {
      report.Dropped(PickReport::kOccluded, &served.GetTransform().gameObject(), hit.object);
      return;
    }
  }
  report.Handing(served);
  LevelHistory& history = e.service<LevelHistory>();
  LevelHistory::Tap tap = history.TapOn(chosenDetector->gameObject(), true);
  chosenDetector->OnClickExternalCall();
  history.RecordTap(std::move(tap), !report.refused());
  report.Handed(PickReport::kDetector);
}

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
  history.ReplayedTap(tap, reached, accepted);
}

bool TouchManager::IsPointerOverUIObject() {
  engine::Engine& e = engine();
  return e.service<engine::UiSystem>().IsPointerOverWidget(e.input().pointerPosition);
}
