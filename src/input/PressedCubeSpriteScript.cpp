/*
 * Drives the sprite that marks a button as pressed, with opacity tweened on the sprite renderer
 * and colour on the sprite's own material. Wall updates choose a normal or light colour from the
 * direction the sprite faces and remember it in currentColor and currentArrowColor. AnimateArrow()
 * locks the sprite for a highlight, during which fades are refused and wall changes are only
 * remembered. KillAnimation() lifts the lock and brings back the remembered colour and the opacity
 * that fits the button's state.
 */
#include "input/PressedCubeSpriteScript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/AudioConfig.h"
#include "core/ColorConfig.h"
#include "core/ColorHelper.h"
#include "core/MathHelper.h"
#include "features/arrow/LastTouchedArrow.h"
#include "input/Guzik.h"
#include "level/SolutionManager.h"
#include "platform/Engine.h"
#include "platform/audio/AudioManager.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/TweenManager.h"

namespace {

using engine::Color;
using engine::Vector3;

constexpr float kNormalX = 0.32f;
constexpr float kArrowX = 0.11f;
constexpr float kFadeSeconds = 0.2f;
constexpr float kBlinkFadeSeconds = 0.1f;
// The blink's own fade is replaced by FadeIn this much before it would begin.
constexpr float kBlinkLead = 0.05f;
constexpr float kBlinkPunch = 0.6f;
constexpr float kBlinkPunchSeconds = 0.2f;
constexpr float kChangeColorSeconds = 0.2f;
constexpr float kArrowPunch = 0.1f;
constexpr float kArrowSeconds = 0.1f;
// A rotator turn recolours the sprite while the part is still turning.
constexpr float kRotationColorDelay = 0.15f;
constexpr float kRotationColorSeconds = 0.1f;

// "RRGGBBAA", the way the colour constants are written.
std::string Hex(Color c) {
  // Clamping keeps each channel within two hex digits, so eight digits and the terminator fit the
  // buffer. For example 0.5 gives 127.5, which rounds to 128 and prints as 80.
  auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  char buf[9];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
  return buf;
}

Vector3 Rounded(Vector3 v) { return {MathHelper::Round(v.x, 1), MathHelper::Round(v.y, 1), MathHelper::Round(v.z, 1)}; }

// Both sides are rounded because a turned transform seldom yields exact components, and a plain
// comparison would miss equal walls.
bool SameDirection(Vector3 a, Vector3 b) { return Rounded(a) == Rounded(b); }

}  // namespace

void PressedCubeSpriteScript::Awake() {
  Vector3 p = transform().localPosition();
  transform().SetLocalPosition({kNormalX, p.y, p.z});
  guzik = gameObject().GetComponentInParent<Guzik>();
  sprite = gameObject().GetComponent<engine::SpriteRenderer>();
  if (engine::Transform* button = transform().parent())
    lastTouchedArrow = button->gameObject().GetComponentInChildren<LastTouchedArrow>(true);
  if (sprite) {
    // Starts fully transparent; the sprite appears only once a fade raises its alpha.
    sprite->color.a = 0;
    // Its own material, so that colour tweens recolour this sprite only.
    sprite->material();
  }
  colorNormalWall = ColorHelper::hexToColor(ColorConfig::PRESSED_SPRITE_WHITE);
  colorLightWall = ColorHelper::hexToColor(ColorConfig::PRESSED_SPRITE_BLUE);
  colorArrowLight = ColorHelper::hexToColor(ColorConfig::FIRST_ARROW_PRESSED_SPRITE_HIGHLIGHT_LIGHT);
  colorArrowNormal = ColorHelper::hexToColor(ColorConfig::FIRST_ARROW_PRESSED_SPRITE_HIGHLIGHT_NORMAL);
}

// --- The two channels ---

void PressedCubeSpriteScript::StopOpacity() {
  // Kills by sprite, the target of the fades, while colour tweens run on the material and keep
  // going.
  if (sprite) engine().tweens().KillTarget(sprite);
}

engine::Tween PressedCubeSpriteScript::FadeTo(float alpha, float seconds) {
  // Without a sprite the caller gets an empty tween, on which Blink() still chains its delay.
  if (!sprite) return {};
  return engine().tweens().Fade(*sprite, alpha, seconds);
}

engine::Tween PressedCubeSpriteScript::ColorTo(Color color, float seconds, float delay) {
  if (!sprite) return {};
  // The trace line is written when the tween is requested, not when its delay has passed.
  TraceEffect("sprite_color", {{"color", Hex(color)}, {"delay", delay}, {"seconds", seconds}});
  // Bound to this object too, so a call-back never outlives the sprite.
  return engine()
      .tweens()
      .MaterialColor(sprite->material(), std::string(engine::Material::kMainColor), color, seconds)
      .SetDelay(delay)
      .SetLink(gameObject());
}

void PressedCubeSpriteScript::TraceEffect(const char* type,
                                          std::vector<std::pair<std::string, engine::TraceValue>> fields) {
  // Effects are reported under the button's path when there is one, otherwise under the sprite's
  // own.
  const engine::GameObject& named = guzik ? guzik->gameObject() : gameObject();
  fields.insert(fields.begin(), {"path", named.HierarchyPath()});
  engine().trace().Emit(type, std::move(fields));
}

bool PressedCubeSpriteScript::IsOnRightWall(Vector3 direction) const {
  Vector3 r = Rounded(direction);
  return r.x == rightWallX && r.y == rightWallY && r.z == rightWallZ;
}

// --- Fades ---

void PressedCubeSpriteScript::FadeIn() {
  // While the arrow highlight holds the lock, the call leaves no trace line and no tween.
  // Otherwise the running fade is killed first, so that an unfinished fade out cannot pull against
  // this one.
  if (isSpriteChangeLocked) return;
  TraceEffect("fade", {{"to", "in"}});
  StopOpacity();
  FadeTo(1, kFadeSeconds);
}

void PressedCubeSpriteScript::FadeOut() {
  if (isSpriteChangeLocked) return;
  TraceEffect("fade", {{"to", "out"}});
  StopOpacity();
  FadeTo(0, kFadeSeconds);
}

void PressedCubeSpriteScript::Blink(float delay) {
  TraceEffect("blink", {{"delay", delay}});
  // With a delay of 0.3 this runs at 0.25, drops the fade still waiting below and starts the 0.2
  // second one, which ends at 0.45.
  After(delay - kBlinkLead, [this] {
    StopOpacity();
    FadeIn();
  });
  FadeTo(1, kBlinkFadeSeconds).SetDelay(delay);
  SolutionManager* solution = SolutionManager::Get();
  // The punch is left out on the last level; with no solution manager it still plays.
  if (!(solution && solution->IsLastLevel()))
    engine()
        .tweens()
        .PunchScale(transform(), {kBlinkPunch, kBlinkPunch, kBlinkPunch}, kBlinkPunchSeconds, 0, 0)
        .SetDelay(delay);
}

void PressedCubeSpriteScript::ChangeColor(float delay, Color color, bool withSound) {
  if (withSound) {
    After(delay, [this, delay] {
      engine::AudioManager& audio = engine().audio();
      // The pitch grows with the delay, so buttons later in a sweep sound higher: a delay of 0.5
      // gives 1.1 and a delay of 1 gives 1.2.
      audio.PlaySound(AudioConfig::CLICK_BRUMEL_2, 0.5f, 1 + delay / 5);
      audio.PlaySound(AudioConfig::CLICK_LEVEL_FINISH, 0.3f, 2);
    });
  }
  // The fade in waits for the recolouring to finish, 0.2 seconds after the delay, and is still
  // refused if the sprite is locked by then.
  ColorTo(color, kChangeColorSeconds, delay).OnComplete([this] { FadeIn(); });
}

// --- Arrow highlight ---

void PressedCubeSpriteScript::AnimateArrow() {
  // A second call during a highlight does nothing, so the punch is not repeated. The lock stays on
  // until KillAnimation().
  if (isSpriteChangeLocked) return;
  isSpriteChangeLocked = true;
  Vector3 p = transform().localPosition();
  transform().SetLocalPosition({kArrowX, p.y, p.z});
  engine().tweens().PunchScale(transform(), {kArrowPunch, kArrowPunch, kArrowPunch}, kArrowSeconds, 0, 0);
  ColorTo(currentArrowColor, kArrowSeconds);
  StopOpacity();
  // Uses FadeTo() directly, since FadeIn() would return at once under the lock just taken.
  FadeTo(1, kFadeSeconds);
}

void PressedCubeSpriteScript::KillAnimation() {
  // Must be cleared before the fades below, which would otherwise be refused and leave the
  // highlight's opacity in place.
  isSpriteChangeLocked = false;
  StopOpacity();
  Vector3 p = transform().localPosition();
  transform().SetLocalPosition({kNormalX, p.y, p.z});
  // currentColor follows wall changes made during the highlight, so the sprite returns to the
  // colour of the wall it is on now, not the one it had before.
  ColorTo(currentColor, kArrowSeconds);
  if (guzik && guzik->IsPressed())
    FadeIn();
  else
    FadeOut();
}

// --- Wall colours ---

void PressedCubeSpriteScript::UpdateWallColor() {
  // Sets the colour with no duration or delay. Under the lock the tween is skipped but both
  // colours are still recorded, ready for KillAnimation(). The direction stored at the end is what
  // the rotation overloads compare against.
  Vector3 forward = transform().forward();
  if (IsOnRightWall(forward)) {
    if (!isSpriteChangeLocked) ColorTo(colorLightWall, 0);
    currentColor = colorLightWall;
    currentArrowColor = colorArrowLight;
    if (lastTouchedArrow) lastTouchedArrow->SetColorToLightWall(0);
  } else {
    if (!isSpriteChangeLocked) ColorTo(colorNormalWall, 0);
    currentColor = colorNormalWall;
    currentArrowColor = colorArrowNormal;
    if (lastTouchedArrow) lastTouchedArrow->SetColorToNormalWall(0);
  }
  lastForwardPosition = forward;
}

void PressedCubeSpriteScript::UpdateWallColorOnRotation(Vector3 newForwardFromTester, Vector3 lastForwardFromTester) {
  // Reacts only if the sprite's recorded direction is the one the tester is turning away from;
  // sprites on other walls ignore the call. The record is not changed here, so
  // UpdateLastForwardPosition() has to run before the next turn can match.
  if (!SameDirection(lastForwardPosition, lastForwardFromTester)) return;
  // The marker takes the new wall's colour too, with the same delay.
  if (IsOnRightWall(newForwardFromTester)) {
    ToLightWall(kRotationColorDelay);
    if (lastTouchedArrow) lastTouchedArrow->SetColorToLightWall(kRotationColorDelay);
  } else {
    if (lastTouchedArrow) lastTouchedArrow->SetColorToNormalWall(kRotationColorDelay);
    ToNormalWall(kRotationColorDelay);
  }
}

void PressedCubeSpriteScript::ToLightWall(float delay) {
  // The highlight keeps its colour while locked; only the remembered colours below change.
  if (!isSpriteChangeLocked) ColorTo(colorLightWall, kRotationColorSeconds, delay);
  currentColor = colorLightWall;
  currentArrowColor = colorArrowLight;
}

void PressedCubeSpriteScript::ToNormalWall(float delay) {
  currentColor = colorNormalWall;
  currentArrowColor = colorArrowNormal;
  if (!isSpriteChangeLocked) ColorTo(colorNormalWall, kRotationColorSeconds, delay);
}

void PressedCubeSpriteScript::UpdateLastForwardPosition() { lastForwardPosition = transform().forward(); }

void PressedCubeSpriteScript::UpdateWallColorOnRotation() {
  // The stored direction is read but not updated, so a repeated call before
  // UpdateLastForwardPosition() starts the same recolouring again.
  if (SameDirection(lastForwardPosition, transform().forward())) return;
  // The sprite has left the wall it was recorded on: the right wall leads to a normal one and
  // every other wall to the right one.
  if (IsOnRightWall(lastForwardPosition))
    ToNormalWall(kRotationColorDelay);
  else
    ToLightWall(kRotationColorDelay);
}

// Replaces only the two wall colours. What is on screen and in currentColor stays until the next
// wall update, and the arrow colours are untouched. It has to come after Awake(), which sets both
// wall colours itself.
void PressedCubeSpriteScript::ChangeToRed() {
  colorNormalWall = ColorHelper::hexToColor(ColorConfig::PRESSED_SPRITE_LIGHT_RED);
  colorLightWall = ColorHelper::hexToColor(ColorConfig::PRESSED_SPRITE_RED);
}
