// Interface widgets: components on scene objects under a UiCanvas, laid out in screen pixels.
//
//   UI (UiCanvas)
//   └── MenuButton (UiRect top-right 88 x 88, UiButton)
//       └── Image (UiRect filling its parent, UiImage "icon_menu")
//
// A widget's rectangle is placed in its parent's rectangle (the screen for the canvas's direct
// children) by its UiRect; an object without a UiRect takes its parent's rectangle. Offsets and
// sizes are reference pixels, multiplied by the canvas's scale factor. Pixels have their origin at
// the bottom-left of the screen, y up, like the pointer.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace engine {

class Camera;
class GameObject;
class Transform;
class UiSystem;
struct Screen;
class UiSystem;

// A rectangle in pixels: x, y its bottom-left corner.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges count as inside.
  bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  bool Overlaps(const Rect& o) const {
    return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
  }
  friend bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
  }
};

// The root of an overlay drawn over every camera. Its rectangle is the whole screen.
class UiCanvas : public Component {
 public:
  // The screen the layout is authored for. The scale factor keeps the whole reference screen
  // visible: min(width / referenceWidth, height / referenceHeight), so on screens wider than the
  // reference it follows the height, on narrower ones the width, and nothing leaves the screen.
  float referenceWidth = 1920;
  float referenceHeight = 1080;
  // Canvases draw in rising order (ties: hierarchy order); higher ones catch the pointer first.
  int sortingOrder = 0;

  ~UiCanvas() override;
  float ScaleFactor(const Screen& screen) const;
  // Hands the frame's pointer to the widgets (once per frame, whatever the number of canvases).
  void Update() override;
  // Registers with the interface system, which lists canvases without searching the scenes.
  void OnAttached() override;

 private:
  UiSystem* system_ = nullptr;
};

// Where a widget sits in its parent's rectangle.
class UiRect : public Component {
 public:
  // Anchor presets: the anchor point and the pivot both go to that point of the parent; STRETCH
  // spans the whole parent (width and height are then added to the parent's size).
  enum class Anchor { CENTER, TOP_LEFT, TOP, TOP_RIGHT, LEFT, RIGHT, BOTTOM_LEFT, BOTTOM, BOTTOM_RIGHT, STRETCH };

  // Fractions (0..1) of the parent's rectangle; equal corners make a point anchor.
  Vector2 anchorMin{0, 0};
  Vector2 anchorMax{1, 1};
  // The point of this rectangle (fractions of its own size) that the position places.
  Vector2 pivot{0.5f, 0.5f};
  // Reference pixels from the anchor's reference point to the pivot.
  Vector2 anchoredPosition;
  // Reference pixels added to the anchors' span (the size, for a point anchor).
  Vector2 sizeDelta;

  void SetAnchor(Anchor anchor);
  // This rectangle in pixels, in a parent rectangle, at a scale factor.
  Rect PlaceIn(const Rect& parent, float scale) const;
};

// Places its widget over something that moves, worked out each time the layout is made, so that
// the widget sits where that thing is in the very frame drawn: either the screen rectangle of a box
// in a scene object's own space seen through a camera, or another widget's rectangle. The result
// is made square (around the same centre) unless asked not to, and grown by the margin. Nothing to follow (no target,
// a target gone or inactive, no camera): the widget and its children are left out, neither drawn
// nor hit. Takes the place of a UiRect on the same object.
class UiTracker : public Component {
 public:
  Handle<Transform> target;
  Handle<Camera> camera;
  // The box followed, in the target's own space.
  Vector3 boxCenter;
  Vector3 boxSize{1, 1, 1};
  // Another widget followed instead (when set, target and camera are not read).
  Handle<GameObject> widget;
  // Reference pixels added on every side.
  float margin = 0;
  // The rectangle made square around its centre (a ring around a button seen at an angle).
  bool square = true;

  // The rectangle in pixels at a scale factor; none when there is nothing to follow.
  std::optional<Rect> Place(const UiSystem& ui, float scale) const;
};

// Something drawn: an image or a text. Pointer targets catch the pointer whatever their alpha.
class UiGraphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;
  // A disabled graphic is neither drawn nor hit.
  bool enabled = true;

  float alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }
};

// A sprite by name, tinted by the colour (its alpha is the opacity). No sprite: a plain rectangle.
class UiImage : public UiGraphic {
 public:
  std::string sprite;
};

class UiText : public UiGraphic {
 public:
  enum class Alignment { LEFT, CENTER, RIGHT };
  std::string text;
  // Reference pixels (scaled like every size).
  float fontSize = 36;
  Alignment alignment = Alignment::CENTER;
};

// A component that takes pointer clicks: a press and a release over the same handler. The handler
// of a hit graphic is the first one on its object or, going up, on its ancestors.
class UiClickHandler {
 public:
  virtual ~UiClickHandler() = default;
  virtual void OnPointerClick() = 0;
};

// A button: a click runs its bound operation while it is interactable.
class UiButton : public Component, public UiClickHandler {
 public:
  bool interactable = true;
  // The bound operation (set by the level loader from the button's "onClick").
  std::function<void()> onClick;
  // Its name as written, for messages.
  std::string onClickName;
  // The object whose component runs the bound operation; none: this button's own object.
  Handle<GameObject> onClickTarget;

  // Interactable and shown (its object active in the hierarchy).
  bool IsInteractable() const;
  void OnPointerClick() override;
};

}  // namespace engine
