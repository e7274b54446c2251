/*
 * Works out pixel rectangles from anchors, offsets and followed objects, and passes canvas frames
 * and button clicks on to whoever handles them. A canvas joins the UiSystem's list when attached
 * and leaves it in its destructor. UiRect needs only the parent's rectangle and the scale, while
 * UiTracker asks the UiSystem or a camera where its subject is.
 */
#include "platform/widgets/UiWidgets.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/render/Camera.h"
#include "platform/widgets/UiSystem.h"

namespace engine {

float UiCanvas::ScaleFactor(const Screen& screen) const {
  // A reference size of zero would divide by zero, so such a canvas is laid out unscaled.
  if (referenceWidth <= 0 || referenceHeight <= 0) return 1;
  return std::min(static_cast<float>(screen.width) / referenceWidth,
                  static_cast<float>(screen.height) / referenceHeight);
}

void UiCanvas::Update() { engine().service<UiSystem>().ProcessPointer(); }

void UiCanvas::OnAttached() {
  system_ = &engine().service<UiSystem>();
  system_->Register(*this);
}

UiCanvas::~UiCanvas() {
  // Null for a canvas that was never attached, which has no entry to remove.
  if (system_) system_->Unregister(*this);
}

void UiRect::SetAnchor(Anchor anchor) {
  Vector2 p{0.5f, 0.5f};
  switch (anchor) {
    case Anchor::STRETCH:
      anchorMin = {0, 0};
      anchorMax = {1, 1};
      pivot = {0.5f, 0.5f};
      // Leaves before the shared assignment below, which would collapse the two corners into one
      // point.
      return;
    case Anchor::CENTER:
      break;
    case Anchor::TOP_LEFT:
      p = {0, 1};
      break;
    case Anchor::TOP:
      p = {0.5f, 1};
      break;
    case Anchor::TOP_RIGHT:
      p = {1, 1};
      break;
    case Anchor::LEFT:
      p = {0, 0.5f};
      break;
    case Anchor::RIGHT:
      p = {1, 0.5f};
      break;
    case Anchor::BOTTOM_LEFT:
      p = {0, 0};
      break;
    case Anchor::BOTTOM:
      p = {0.5f, 0};
      break;
    case Anchor::BOTTOM_RIGHT:
      p = {1, 0};
      break;
  }
  anchorMin = anchorMax = pivot = p;
}

// Example: top-left preset, position (24, -24), size 200 x 100, scale 1, parent 1920 x 1080 at the
// origin. The pivot lands at (24, 1056) and the rectangle is (24, 956, 200, 100).
Rect UiRect::PlaceIn(const Rect& parent, float scale) const {
  Vector2 lo{parent.x + anchorMin.x * parent.width, parent.y + anchorMin.y * parent.height};
  Vector2 hi{parent.x + anchorMax.x * parent.width, parent.y + anchorMax.y * parent.height};
  Vector2 span = hi - lo;
  Vector2 size = span + sizeDelta * scale;
  Vector2 pivotPoint{lo.x + span.x * pivot.x + anchoredPosition.x * scale,
                     lo.y + span.y * pivot.y + anchoredPosition.y * scale};
  return {pivotPoint.x - size.x * pivot.x, pivotPoint.y - size.y * pivot.y, size.x, size.y};
}

std::optional<Rect> UiTracker::Place(const UiSystem& ui, float scale) const {
  Rect r;
  if (GameObject* w = widget.get()) {
    std::optional<Rect> followed = ui.ScreenRect(*w);
    if (!followed) return std::nullopt;
    r = *followed;
  } else {
    Transform* t = target.get();
    Camera* cam = camera.get();
    if (!t || !cam || t->gameObject().IsDestroyed() || !t->gameObject().activeInHierarchy()) return std::nullopt;
    // The bounds start inside out, so the first corner replaces both.
    Vector2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    // Each bit of the index picks a side on one axis: corner 5 is +x, -y, +z.
    for (int corner = 0; corner < 8; ++corner) {
      Vector3 local{boxCenter.x + boxSize.x * ((corner & 1) ? 0.5f : -0.5f),
                    boxCenter.y + boxSize.y * ((corner & 2) ? 0.5f : -0.5f),
                    boxCenter.z + boxSize.z * ((corner & 4) ? 0.5f : -0.5f)};
      Vector3 p = cam->WorldToScreenPoint(t->TransformPoint(local));
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    r = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  }
  // Doubled because the margin applies on both sides: 100 x 60 with margin 10 at scale 1 becomes
  // 120 x 120 when square.
  const float grow = 2 * margin * scale;
  const Vector2 c = r.center();
  const float w = (square ? std::max(r.width, r.height) : r.width) + grow;
  const float h = (square ? std::max(r.width, r.height) : r.height) + grow;
  return Rect{c.x - w * 0.5f, c.y - h * 0.5f, w, h};
}

bool UiButton::IsInteractable() const {
  return interactable && gameObject().activeInHierarchy() && !gameObject().IsDestroyed();
}

void UiButton::OnPointerClick() {
  // Calling an empty std::function would throw, so a button with nothing bound ignores the click.
  if (IsInteractable() && onClick) onClick();
}

}  // namespace engine
