#include "input/Guzik.h"

#include <vector>

#include "core/AudioConfig.h"
#include "core/LayersAndTags.h"
#include "core/MathHelper.h"
#include "core/VectorKeeper.h"
#include "features/arrow/GuzikArrow.h"
#include "features/blackwhite/BoxScript.h"
#include "input/GuzikTouchBlock.h"
#include "input/IGuzikFeature.h"
#include "input/PickReport.h"
#include "input/PressedCubeSpriteScript.h"
#include "input/TouchDetector.h"
#include "level/Camera_Manager.h"
#include "level/FloatingAnimation.h"
#include "level/SolutionManager.h"
#include "mechanics/innercube/GuzikInnerCubePress.h"
#include "mechanics/innercube/InnerCube.h"
#include "platform/Engine.h"
#include "platform/audio/AudioManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/TweenManager.h"

namespace {

using engine::Vector3;

constexpr const char* kTouchDetectorTemplate = "Prefabs/TouchDetector";
constexpr const char* kButtonElements = "ButtonElements";
constexpr const char* kBasicMesh = "boxRound 1";
constexpr const char* kCornerMesh = "trr";
constexpr const char* kCornerSourceMesh = "Guzik Cube";
constexpr const char* kBaseSprite = "button_base";
constexpr const char* kCornerBaseSprite = "button_base_triangle";

// How far in front of its face a button is looked at, and how close a box hit must be to count
// as the box under it.
constexpr float kFaceOffset = 0.2f;
constexpr float kUnderBoxReach = 1.5f;
constexpr float kUnderBoxTolerance = 0.1f;
// No hit counts as nearer than this.
constexpr float kUnderBoxNone = 2;
// The distance of the nearest box centre when the sight line meets no box.
constexpr float kNoBox = 1000;

int Compare(float a, float b) { return a < b ? -1 : (a > b ? 1 : 0); }

// A hit of the ray from just outside the face back into it that may be the box under the button:
// a "Box" whose entry point is at the button's position.
bool UnderButton(const engine::RaycastHit& hit, Vector3 position) {
  return hit.object->CompareTag(LayersAndTags::Tag::BOX) && hit.distance < kUnderBoxNone &&
         !(Vector3::Distance(hit.point, position) > kUnderBoxTolerance);
}

// The box the button sits on: the nearest hit of that ray that is under the button. A button
// sits on its parent box (the level format puts it there, and so does placing it in the editor),
// so the parent is tried first with the same ray; the ray through the scene is the fallback.
engine::GameObject* FindBoxUnder(const engine::Transform& t) {
  Vector3 right = t.right();
  Vector3 origin = t.position() + right + kFaceOffset * right.Normalized();
  Vector3 into = (-right).Normalized();
  Vector3 position = t.position();
  if (engine::Transform* parent = t.parent()) {
    engine::GameObject& box = parent->gameObject();
    if (box.CompareTag(LayersAndTags::Tag::BOX) && box.activeInHierarchy()) {
      bool found = false;
      engine::RaycastHit best;
      for (engine::BoxCollider* c : box.GetComponents<engine::BoxCollider>()) {
        float distance;
        if (!c->enabled || !c->WorldBox().RayEntry(origin, into, kUnderBoxReach, distance)) continue;
        engine::RaycastHit hit{&box, c, distance, origin + into * distance};
        if (UnderButton(hit, position) && (!found || distance < best.distance)) {
          best = hit;
          found = true;
        }
      }
      if (found) return &box;
    }
  }
  engine::RaycastHit hit;
  auto under = [&](const engine::RaycastHit& h) { return UnderButton(h, position); };
  if (engine::Engine::Current().physics().Raycast(origin, -right, hit, kUnderBoxReach, engine::LayerMask::All(), under))
    return hit.object;
  return nullptr;
}

}  // namespace

// --- Creation ---

void Guzik::Awake() {
  engine::GameObject& self = gameObject();
  engine::Transform& t = transform();
  self.SetTag(LayersAndTags::Tag::GUZIK);
  Vector3 p = t.localPosition();
  t.SetLocalPosition({MathHelper::Round(p.x, 1), MathHelper::Round(p.y, 1), MathHelper::Round(p.z, 1)});
  touchBlock = self.GetComponentInChildren<GuzikTouchBlock>();
  // An opener is larger than the other buttons.
  originalScale = self.GetComponent<GuzikInnerCubePress>() ? Vector3{0.5f, 0.7f, 0.7f} : Vector3{kReleasedDepth, 0.5f, 0.5f};
  activeInInnerCubeScale = originalScale;
  pressedSprite = self.GetComponentInChildren<PressedCubeSpriteScript>();
  guzikFeature = self.GetComponent<IGuzikFeature>();
  featureType = guzikFeature ? guzikFeature->GetFeatureType() : EFeatureType::NONE;

  // The detector registers itself through SetTouchDetector while it is made.
  if (engine::GameObject* detector =
          engine().resources().Instantiate(kTouchDetectorTemplate, &t, t.position(), t.rotation()))
    detector->transform().SetLocalScale({2 * originalScale.x, 2.5f * originalScale.y, 2.5f * originalScale.z});

  isBlack = DetectBlackBox();
  buttonElements = t.Find(kButtonElements);
}

void Guzik::Start() { SetTouchBlock(touchBlock != nullptr); }

// --- ITouchable ---

void Guzik::OnClick() {
  if (IsVisible())
    OnClickExternalCall();
  else
    PickReport::Refuse(gameObject(), PickReport::kNotVisible);
}

engine::Transform& Guzik::GetTransform() { return transform(); }

void Guzik::SetTouchDetector(TouchDetector* touchDetectorIn) { touchDetector = engine::HandleOf(touchDetectorIn); }

bool Guzik::IsInSight() {
  // The test keeps its answer in isVisible, which only a tap or a refresh may change.
  if (isHiddenInInnerCube) return false;
  const bool kept = isVisible;
  const bool seen = IsVisible();
  isVisible = kept;
  return seen;
}

// --- Taps ---

void Guzik::OnClickExternalCall() {
  if (isTouchBlock) {
    PickReport::Refuse(gameObject(), PickReport::kBlocked);
    if (touchBlock) touchBlock->AnimateBlockedTouch();
    return;
  }
  OnMouseDownX();
}

void Guzik::OnMouseDownX() {
  // A box may have changed colour since the last test.
  isBlack = DetectBlackBox();
  if (isTouchBlock) {
    PickReport::Refuse(gameObject(), PickReport::kBlocked);
    if (touchBlock) touchBlock->AnimateBlockedTouch();
    return;
  }
  Click();
}

void Guzik::OnClickBox() { Click(); }

void Guzik::Click() {
  if (pressedForever) {
    PickReport::Refuse(gameObject(), PickReport::kPressedForever);
    return;
  }
  if (FloatingAnimation* animation = FloatingAnimation::Get(); animation && animation->isAnimating) {
    PickReport::Refuse(gameObject(), PickReport::kLevelMoving);
    return;
  }
  SolutionManager* solution = SolutionManager::Get();
  // The answer is not used: the feature decides for itself.
  if (solution) solution->HandleGuzikClick(featureType);
  // Level data gives every button a feature; one without is tapped in vain rather than crashing.
  if (guzikFeature) guzikFeature->OnClick();
  if (solution) solution->CheckSolutionsComplete();
}

bool Guzik::IsVisible() {
  isVisible = false;
  engine::Transform& t = transform();
  if (!VectorKeeper::IsGuzikVisible(t.right())) return false;
  Camera_Manager* cameras = Camera_Manager::Get();
  engine::Camera* cam = cameras ? cameras->GetActiveCamera() : nullptr;
  if (!cam) return false;
  Vector3 camPos = cam->transform().position();
  Vector3 front = t.position() + kFaceOffset * t.right();
  float d = Vector3::Distance(camPos, front);
  // Hidden when the centre of a box the sight line passes through is no farther than the point.
  auto hides = [&](const engine::RaycastHit& hit) {
    return hit.object->CompareTag(LayersAndTags::Tag::BOX) && Vector3::Distance(camPos, hit.object->transform().position()) <= d;
  };
  engine::RaycastHit hit;
  isVisible = d < kNoBox &&
              !engine().physics().Raycast(camPos, front - camPos, hit, kRayLength, engine::LayerMask::All(), hides);
  return isVisible;
}

bool Guzik::DetectBlackBox() {
  engine::GameObject* box = FindBoxUnder(transform());
  BoxScript* script = box ? box->GetComponent<BoxScript>() : nullptr;
  return script && script->isBlack;
}

void Guzik::DetectAndSetBlackBox() { isBlack = DetectBlackBox(); }

// --- Pressed state ---

void Guzik::PressThis() { Pressed(!pressed, false); }

void Guzik::UnPress() {
  Pressed(false, false);
  if (touchBlock) touchBlock->SetBlockModeTo(!touchBlock->IsConnected());
}

void Guzik::CallPressed(bool isPressed) { Pressed(isPressed, true); }

void Guzik::Pressed(bool isPressed, bool dontHandleTouchBlock) {
  if (isHiddenInInnerCube) {
    // A press on a closed cube is dropped. A release counts for the rules at once (a popped-back
    // group must not be completed by a hidden button that is still marked down); its sound, sprite
    // and depth wait for the cube to open.
    if (!isPressed) {
      unpressOnInnerCubeActivation = true;
      pressed = false;
    }
    return;
  }
  pressed = isPressed;
  engine::Transform& t = transform();
  if (isPressed) {
    if (pressedSprite) pressedSprite->FadeIn();
    engine().audio().PlaySound(AudioConfig::QEL_CLICK_3, 1, 1);
    t.SetLocalScale({kPressedDepth, originalScale.y, originalScale.z});
    activeInInnerCubeScale = t.localScale();
    return;
  }
  if (pressedSprite) pressedSprite->FadeOut();
  engine().audio().PlaySound(AudioConfig::QEL_CLICK_BACK, 1, 0.5f);
  t.SetLocalScale({kReleasedDepth, originalScale.y, originalScale.z});
  activeInInnerCubeScale = t.localScale();
  if (!dontHandleTouchBlock && touchBlock && !touchBlock->IsConnected()) touchBlock->SetBlockModeTo(true);
}

float Guzik::PressForever() {
  if (!pressedForever) {
    pressed = true;
    pressedForever = true;
    if (buttonElements) engine().tweens().MoveLocalX(*buttonElements, kPressedForeverX, kSlideSeconds);
  }
  return kPressedForeverX;
}

void Guzik::UnPressForever() {
  if (!pressedForever) return;
  pressed = false;
  pressedForever = false;
  if (buttonElements) engine().tweens().MoveLocalX(*buttonElements, 0, kSlideSeconds);
}

// --- Looks ---

void Guzik::Blink(float delay) {
  if (pressedSprite) pressedSprite->Blink(delay);
}

void Guzik::BlinkLevelFinish(float delay, engine::Color color, bool withSound) {
  if (!pressedSprite) return;
  pressedSprite->ChangeColor(delay, color, withSound);
  pressedSprite->Blink(delay);
}

// --- Inner cube ---

void Guzik::DeactivateInInnerCube() {
  isHiddenInInnerCube = true;
  transform().SetLocalScale(Vector3::Zero());
  if (featureType == EFeatureType::ARROW)
    if (auto* arrow = dynamic_cast<GuzikArrow*>(guzikFeature)) arrow->DisableArrowInInnerCube();
}

void Guzik::ActivateInInnerCube() {
  isHiddenInInnerCube = false;
  if (unpressOnInnerCubeActivation) {
    unpressOnInnerCubeActivation = false;
    Pressed(false, false);
  } else {
    engine().tweens().ScaleLocal(transform(), activeInInnerCubeScale, kSlideSeconds);
  }
  if (featureType == EFeatureType::ARROW)
    if (auto* arrow = dynamic_cast<GuzikArrow*>(guzikFeature)) arrow->EnableArrowInInnerCube();
}

// --- Touch block ---

void Guzik::SetTouchBlock(bool state) {
  isTouchBlock = state;
  if (TouchDetector* detector = touchDetector.get()) {
    if (state)
      detector->Disable();
    else
      detector->Enable();
  }
}

// --- Level-authoring tools ---

void Guzik::CallToggleTouchBlockerInEditor() {
  if (touchBlock) engine().Destroy(touchBlock->gameObject());
  touchBlock = nullptr;
  isTouchBlock = false;
}

void Guzik::DetectParentBoxInEditor() {
  engine::GameObject* box = FindBoxUnder(transform());
  if (!box) return;
  // A box of an inner cube takes the button only while that cube stands at its shown place.
  if (const InnerCube* cube = box->GetComponentInParent<InnerCube>(true); cube && (cube->IsHidden() || cube->IsMoving()))
    return;
  transform().SetParent(&box->transform(), true);
}

void Guzik::DeactivateInInnerCubeInEditor() {
  isHiddenInInnerCube = true;
  transform().SetLocalScale(Vector3::Zero());
}

void Guzik::ActivateInInnerCubeInEditor() {
  isHiddenInInnerCube = false;
  transform().SetLocalScale(originalScale);
}

void Guzik::ChangeMeshEdge() {
  BasicMesh = kBasicMesh;
  CornerMesh = kCornerMesh;
  auto* mesh = gameObject().GetComponentInChildren<engine::MeshRenderer>(true);
  if (!mesh) return;
  bool corner = mesh->mesh == kCornerSourceMesh;
  mesh->mesh = corner ? CornerMesh : BasicMesh;
  for (auto* sprite : gameObject().GetComponentsInChildren<engine::SpriteRenderer>(true))
    if (sprite->sprite == kBaseSprite || sprite->sprite == kCornerBaseSprite) {
      sprite->sprite = corner ? kCornerBaseSprite : kBaseSprite;
      break;
    }
}

// --- Sorting records ---

Guzik::GuzikSort::GuzikSort(Guzik* guzikIn, SortType sortTypeIn)
    : sortType(sortTypeIn), position(guzikIn->transform().position()), guzik(guzikIn) {}

int Guzik::GuzikSort::CompareTo(const GuzikSort& other) const {
  switch (sortType) {
    case SortType::X_LEFT:
      return Compare(position.x, other.position.x);
    case SortType::X_RIGHT:
      return Compare(other.position.x, position.x);
    case SortType::Y_UP:
      return Compare(other.position.y, position.y);
    case SortType::Y_DOWN:
      return Compare(position.y, other.position.y);
  }
  return 0;
}

int Guzik::GuzikSortX::CompareTo(const GuzikSortX& other) const { return Compare(position.x, other.position.x); }

int Guzik::GuzikSortY::CompareTo(const GuzikSortY& other) const { return Compare(position.y, other.position.y); }
