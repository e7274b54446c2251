// The interface widgets as a whole: layout in pixels, the pointer ray cast, clicks, and the list
// the renderer draws. One per engine: engine.service<engine::UiSystem>().
//
// Only widgets under a canvas count, and only while their objects are active in the hierarchy.
// Drawing order is the canvases in rising sortingOrder (ties: hierarchy order), and inside a
// canvas the hierarchy order (parents before children, so later items are on top). The pointer
// ray cast walks the same order backwards, so its first result is the topmost widget.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Handle.h"
#include "platform/tween/Tween.h"
#include "platform/widgets/UiWidgets.h"

namespace engine {

class Engine;
class GameObject;

// One thing to draw, in pixels, with everything resolved (alpha included in the colour).
struct UiDrawItem {
  enum class Kind { Image, Text };
  Kind kind = Kind::Image;
  Rect rect;
  Color color;
  std::string sprite;  // Image: empty draws a plain rectangle of the colour
  std::string text;    // Text
  float fontSize = 0;  // Text: pixels
  UiText::Alignment alignment = UiText::Alignment::CENTER;
  const UiGraphic* graphic = nullptr;  // valid until the objects change (the end of the frame)
};

class UiSystem {
 public:
  explicit UiSystem(Engine& engine) : engine_(engine) {}

  // Canvases active in the hierarchy, in drawing order. A canvas inside another one is its own.
  std::vector<UiCanvas*> Canvases() const;
  // Every canvas attached and not yet freed, kept by the canvases themselves.
  void Register(UiCanvas& canvas) { registered_.push_back(&canvas); }
  void Unregister(UiCanvas& canvas);
  // Every enabled graphic in drawing order. Fully transparent ones are listed too (they still
  // catch the pointer); a renderer may skip them.
  std::vector<UiDrawItem> DrawList() const;
  // The widget's rectangle in pixels; none when the object is not under an active canvas.
  std::optional<Rect> ScreenRect(const GameObject& widget) const;

  // Every enabled pointer-target graphic whose rectangle contains the pixel, whatever its alpha
  // and whatever its button's state, topmost first.
  std::vector<UiGraphic*> RaycastWidgets(Vector2 pixel) const;
  bool IsPointerOverWidget(Vector2 pixel) const { return !RaycastWidgets(pixel).empty(); }

  // The frame's pointer: a press over a click handler remembers it, the release over the same
  // handler clicks it (both may come in one frame). Runs once per frame; later calls do nothing.
  void ProcessPointer();
  // The handler pressed and not yet released over, if any.
  UiClickHandler* pressed() const;

 private:
  UiClickHandler* HandlerUnder(Vector2 pixel, Handle<Component>* owner) const;

  Engine& engine_;
  std::vector<UiCanvas*> registered_;
  Handle<Component> pressed_;
  uint64_t lastFrame_ = UINT64_MAX;
};

// --- Fades of a graphic's alpha, in game time (the tween library's plain value tween) ---
// The tween's target is the graphic, so KillTarget(&graphic) stops it; it stops silently with the
// graphic's object. A new fade of a graphic replaces the one running: the newest fade wins.
Tween FadeAlpha(UiGraphic& graphic, float alpha, float duration);
// Sets the alpha at once, stopping any fade of the graphic.
void SetAlphaNow(UiGraphic& graphic, float alpha);
// Stops the graphic's fades where they stand.
void KillFades(UiGraphic& graphic);

}  // namespace engine
