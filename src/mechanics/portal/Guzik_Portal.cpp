/*
 * Carries a portal tap from the press to the end of its cool-down. Awake turns portalType into two
 * camera handles, which Teleport later uses to swap whichever camera is on. OnClick sets
 * isTeleporting and starts the squash, whose completion calls Teleport; Teleport in turn starts
 * the timer that clears the flag. The flag therefore spans both phases, 0.1 + 0.1 + 0.5 = 0.7 s,
 * and taps within it are refused. ColorSwitch stands apart from this path and shares only the pair
 * table with it.
 */
#include "mechanics/portal/Guzik_Portal.h"

#include "core/AudioConfig.h"
#include "input/PickReport.h"
#include "input/TouchDetector.h"
#include "level/Camera_Manager.h"
#include "level/FloatingAnimation.h"
#include "level/SolutionManager.h"
#include "platform/Engine.h"
#include "platform/audio/AudioManager.h"
#include "platform/render/Camera.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/tween/TweenManager.h"

namespace {

constexpr const char* kTouchDetectorTemplate = "Prefabs/TouchDetector";
constexpr engine::Vector3 kTouchDetectorScale{0.5f, 1.25f, 1.25f};
constexpr float kSquashX = 0.07f;
constexpr float kRestX = 0.35f;
constexpr const char* kRefusedTeleporting = "teleporting";

constexpr Guzik_Portal::Pair kPairs[] = {
    {"Cam_1", "Cam_2", "Guzik_Teleport_1", "Guzik_Teleport_2"},
    {"Cam_1", "Cam_3", "Guzik_Teleport_1", "Guzik_Teleport_3"},
    {"Cam_2", "Cam_3", "Guzik_Teleport_2", "Guzik_Teleport_3"},
};

}  // namespace

// Types count from 1 and the table from 0, so type 2 reads kPairs[1], the Cam_1 and Cam_3 pair. On
// false, out is left untouched.
bool Guzik_Portal::PairOfType(int type, Pair* out) {
  if (type < 1 || type > 3) return false;
  *out = kPairs[type - 1];
  return true;
}

void Guzik_Portal::Awake() {
  // 1. The cameras of the pair.
  AsignCameras();
  // 2. The detector registers itself through SetTouchDetector while it is made.
  engine::Transform& t = transform();
  if (engine::GameObject* detector = engine().resources().Instantiate(kTouchDetectorTemplate, &t, t.position(), t.rotation()))
    detector->transform().SetLocalScale(kTouchDetectorScale);
}

void Guzik_Portal::AsignCameras() {
  Pair pair{};
  // With a type outside 1 to 3 both handles stay empty, and Teleport then leaves the cameras as
  // they are.
  if (!PairOfType(portalType, &pair)) return;
  // Disabled cameras count too: the worlds not shown have theirs switched off. The last one wins.
  for (engine::Camera* cam : engine().FindObjectsOfType<engine::Camera>()) {
    if (cam->gameObject().CompareTag(pair.cam1Tag)) cam1 = engine::HandleOf(cam);
    if (cam->gameObject().CompareTag(pair.cam2Tag)) cam2 = engine::HandleOf(cam);
  }
}

void Guzik_Portal::OnClick() {
  // 1. Refused while the level moves in or out and during this portal's own switch.
  FloatingAnimation* floating = FloatingAnimation::Get();
  // Both refusals come before any sound, tween or flag, so a refused tap leaves nothing to undo.
  if (floating && floating->IsAnimatingLevelInOut()) return PickReport::Refuse(gameObject(), PickReport::kLevelMoving);
  if (isTeleporting) return PickReport::Refuse(gameObject(), kRefusedTeleporting);

  // 2. Sounds.
  engine::AudioManager& audio = engine().audio();
  audio.PlaySound(AudioConfig::NEW_WORLD, 0.75f, 1);
  audio.PlaySound(AudioConfig::QEL_CLICK_1, 0.5f, 0.8f);

  // 3-4. Busy from now; the press squash ends in the teleport.
  isTeleporting = true;
  engine::Transform& t = transform();
  engine::TweenManager& tweens = engine().tweens();
  // The callbacks hold a handle instead of this, because the portal may be gone by the time a
  // tween or timer ends; get() is tested before use.
  engine::Handle<Guzik_Portal> self = engine::HandleOf(this);
  // Both targets are absolute X scales: down to 0.07, then up to 0.35, over 0.2 s together.
  tweens.Sequence(gameObject())
      .Append(tweens.ScaleLocalX(t, kSquashX, kSquashSeconds))
      .Append(tweens.ScaleLocalX(t, kRestX, kSquashSeconds))
      .OnComplete([self] {
        if (Guzik_Portal* p = self.get()) p->Teleport();
      });
}

engine::Transform& Guzik_Portal::GetTransform() { return transform(); }

void Guzik_Portal::SetTouchDetector(TouchDetector* touchDetectorIn) { touchDetector = engine::HandleOf(touchDetectorIn); }

void Guzik_Portal::Teleport() {
  Camera_Manager* cameras = Camera_Manager::Get();
  // 1. The other camera of the pair.
  engine::Camera* a = cam1.get();
  engine::Camera* b = cam2.get();
  // The first camera is tested first, so if both were on, the second would stay on. If neither is
  // on, nothing is switched, yet the music, blink and cool-down below still run.
  if (a && a->enabled) {
    a->enabled = false;
    if (b) b->enabled = true;
    if (cameras) cameras->SetActiveCamera(b);
  } else if (b && b->enabled) {
    if (a) a->enabled = true;
    b->enabled = false;
    if (cameras) cameras->SetActiveCamera(a);
  }

  // 2. The music of the world now shown.
  engine::AudioManager& audio = engine().audio();
  // Asked only after SetActiveCamera, since the track must suit the camera just switched on. The
  // sound groups are numbered one below their worlds: world 2 plays WORLD_BG_1 and world 3 plays
  // WORLD_BG_2. World 1, also assumed when there is no manager, stops both.
  switch (cameras ? cameras->GetCurrentWorld() : 1) {
    case 2:
      audio.StopAllOfSoundGroup(AudioConfig::WORLD_BG_2);
      audio.PlaySound(AudioConfig::WORLD_BG_1, 0.45f, 1);
      break;
    case 3:
      audio.StopAllOfSoundGroup(AudioConfig::WORLD_BG_1);
      audio.PlaySound(AudioConfig::WORLD_BG_2, 1, 1);
      break;
    default:
      audio.StopAllOfSoundGroup(AudioConfig::WORLD_BG_1);
      audio.StopAllOfSoundGroup(AudioConfig::WORLD_BG_2);
      break;
  }

  // 3. Blink.
  if (SolutionManager* solution = SolutionManager::Get()) solution->BlinkCamera();

  // 4. Cool down.
  engine::Handle<Guzik_Portal> self = engine::HandleOf(this);
  engine().time().Wait(gameObject(), kCoolDownSeconds, [self] {
    if (Guzik_Portal* p = self.get()) p->TeleportingFinished();
  });
}

// The first call applies color_In, the second color_Out, and so on. The renderer and materials are
// looked up afresh on each call, and switched flips even when no renderer or material was found.
void Guzik_Portal::ColorSwitch() {
  engine::Transform* child = transform().Find(kOutsideName);
  engine::Renderer* renderer = child ? child->gameObject().GetComponentInChildren<engine::Renderer>() : nullptr;
  outside = renderer ? engine::HandleOf(renderer) : engine::Handle<engine::Renderer>();
  Pair pair{};
  if (PairOfType(portalType, &pair)) {
    auto& materials = engine().service<engine::MaterialLibrary>();
    color_In = materials.Load(pair.colorIn);
    color_Out = materials.Load(pair.colorOut);
  }
  if (engine::Renderer* r = outside.get()) {
    const std::shared_ptr<engine::Material>& m = switched ? color_Out : color_In;
    if (m) r->SetSharedMaterial(m);
  }
  switched = !switched;
}
