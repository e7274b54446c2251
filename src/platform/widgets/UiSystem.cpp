/*
 * Lays out the active canvases on the screen and answers from that layout what to draw and what
 * the pointer hits. PlaceAll() walks the canvases back to front; DrawList() keeps that order,
 * while RaycastWidgets() reverses it so that the topmost widget comes first. Each query lays out
 * anew, so it reflects the hierarchy as it is at that moment. ProcessPointer() turns a press and a
 * release on the same handler into a click, with pressed_ carrying the press across frames. The
 * functions at the end fade a graphic through the tween manager, which finds running fades by
 * their target.
 */
#include "platform/widgets/UiSystem.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/tween/TweenManager.h"

namespace engine {

namespace {

// Lives only as long as one query, as the graphic is a raw pointer. The scale is the canvas's,
// kept for font sizes.
struct Placed {
  UiGraphic* graphic;
  Rect rect;
  float scale;
};

Rect ScreenArea(const Screen& screen) {
  return {0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
}

// Depth first, parents before children: the drawing order inside one canvas.
void Walk(const UiSystem& ui, GameObject& o, const Rect& parent, float scale, bool canvasRoot,
          std::vector<Placed>& out) {
  // Testing the object's own flag is enough: Canvases() lists only canvases active in the
  // hierarchy, and an inactive parent ends the walk before its children.
  if (o.IsDestroyed() || !o.activeSelf()) return;
  if (!canvasRoot && o.GetComponent<UiCanvas>()) return;  // a canvas of its own, walked on its own
  Rect r = parent;
  if (!canvasRoot) {
    // A tracker takes precedence over a UiRect, and when it yields no place the whole subtree is
    // left out. An object with neither passes its parent's rectangle on.
    if (const UiTracker* tracker = o.GetComponent<UiTracker>()) {
      std::optional<Rect> followed = tracker->Place(ui, scale);
      if (!followed) return;
      r = *followed;
    } else if (const UiRect* place = o.GetComponent<UiRect>()) {
      r = place->PlaceIn(parent, scale);
    }
  }
  // A disabled graphic hides only itself; the children are still walked.
  for (UiGraphic* g : o.GetComponents<UiGraphic>())
    if (g->enabled) out.push_back({g, r, scale});
  for (Transform* c : o.transform().children()) Walk(ui, c->gameObject(), r, scale, false, out);
}

std::vector<Placed> PlaceAll(const UiSystem& ui, const Screen& screen) {
  std::vector<Placed> out;
  for (UiCanvas* canvas : ui.Canvases())
    Walk(ui, canvas->gameObject(), ScreenArea(screen), canvas->ScaleFactor(screen), true, out);
  return out;
}

// Where an object stands in the hierarchy order of the loaded scenes: its scene's place among
// them, then the sibling index of every node from its root down (depth first, parents first).
std::vector<int> OrderKey(const Engine& engine, const GameObject& o) {
  // Collected from the object up, then reversed. Child 3 of root 0 in the second scene gives 3, 0,
  // 1 and so {1, 0, 3}, which sorts after its parent's {1, 0}. A scene not in the list sorts after
  // the loaded ones.
  std::vector<int> key;
  for (const Transform* t = &o.transform(); t; t = t->parent()) key.push_back(t->GetSiblingIndex());
  std::vector<Scene*> scenes = engine.LoadedScenes();
  key.push_back(static_cast<int>(std::find(scenes.begin(), scenes.end(), &o.scene()) - scenes.begin()));
  std::reverse(key.begin(), key.end());
  return key;
}

}  // namespace

// The list holds raw pointers that Canvases() follows, so a canvas has to be taken out before it
// is destroyed.
void UiSystem::Unregister(UiCanvas& canvas) { std::erase(registered_, &canvas); }

std::vector<UiCanvas*> UiSystem::Canvases() const {
  // As a search of the scenes would list them: active in the hierarchy, in hierarchy order.
  std::vector<std::pair<std::vector<int>, UiCanvas*>> found;
  for (UiCanvas* c : registered_)
    if (c->gameObject().activeInHierarchy() && !c->gameObject().IsDestroyed())
      found.push_back({OrderKey(engine_, c->gameObject()), c});
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<UiCanvas*> canvases;
  for (const auto& f : found) canvases.push_back(f.second);
  // Must be stable to keep hierarchy order among equals: A, B, C with sorting orders 0, 1, 0
  // become A, C, B.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const UiCanvas* a, const UiCanvas* b) { return a->sortingOrder < b->sortingOrder; });
  return canvases;
}

std::vector<UiDrawItem> UiSystem::DrawList() const {
  std::vector<UiDrawItem> items;
  for (const Placed& p : PlaceAll(*this, engine_.screen())) {
    UiDrawItem item;
    item.rect = p.rect;
    item.color = p.graphic->color;
    item.graphic = p.graphic;
    if (const auto* image = dynamic_cast<const UiImage*>(p.graphic)) {
      item.kind = UiDrawItem::Kind::Image;
      item.sprite = image->sprite;
    } else if (const auto* text = dynamic_cast<const UiText*>(p.graphic)) {
      item.kind = UiDrawItem::Kind::Text;
      item.text = text->text;
      // A font size of 20 on a canvas scaled by 1.5 is drawn at 30.
      item.fontSize = text->fontSize * p.scale;
      item.alignment = text->alignment;
    } else {
      continue;  // a graphic kind the renderer does not know
    }
    items.push_back(std::move(item));
  }
  return items;
}

std::optional<Rect> UiSystem::ScreenRect(const GameObject& widget) const {
  if (widget.IsDestroyed() || !widget.activeInHierarchy()) return std::nullopt;
  // Climbs to the nearest canvas first, then places from the outside in, since each rectangle
  // depends on its parent's. A widget that holds the canvas itself leaves this list empty and gets
  // the whole screen.
  std::vector<const GameObject*> below;  // from the widget up to, not including, its canvas
  const UiCanvas* canvas = nullptr;
  for (const Transform* t = &widget.transform(); t; t = t->parent()) {
    const GameObject& o = t->gameObject();
    if ((canvas = o.GetComponent<UiCanvas>())) break;
    below.push_back(&o);
  }
  if (!canvas) return std::nullopt;
  const Screen& screen = engine_.screen();
  float scale = canvas->ScaleFactor(screen);
  Rect r = ScreenArea(screen);
  for (auto it = below.rbegin(); it != below.rend(); ++it) {
    // The same precedence as in Walk(). The two must change together, or this answer would differ
    // from what is drawn.
    if (const UiTracker* tracker = (*it)->GetComponent<UiTracker>()) {
      // A tracker that follows the widget asked about (or its own ancestor) would loop.
      if (tracker->widget.get() == &widget) return std::nullopt;
      std::optional<Rect> followed = tracker->Place(*this, scale);
      if (!followed) return std::nullopt;
      r = *followed;
    } else if (const UiRect* place = (*it)->GetComponent<UiRect>()) {
      r = place->PlaceIn(r, scale);
    }
  }
  return r;
}

std::vector<UiGraphic*> UiSystem::RaycastWidgets(Vector2 pixel) const {
  std::vector<UiGraphic*> hits;
  std::vector<Placed> placed = PlaceAll(*this, engine_.screen());
  // Graphics that are not raycast targets are passed over, so the pointer reaches what lies
  // beneath them.
  for (auto it = placed.rbegin(); it != placed.rend(); ++it)
    if (it->graphic->raycastTarget && it->rect.Contains(pixel)) hits.push_back(it->graphic);
  return hits;
}

// If neither the topmost widget nor an ancestor has a handler, the result is null, even when a
// widget beneath has one. The owner is written only on success, so callers pass an empty handle.
UiClickHandler* UiSystem::HandlerUnder(Vector2 pixel, Handle<Component>* owner) const {
  std::vector<UiGraphic*> hits = RaycastWidgets(pixel);
  if (hits.empty()) return nullptr;
  // Only the topmost widget takes the pointer; its handler may sit on an ancestor.
  for (Transform* t = &hits.front()->transform(); t; t = t->parent())
    for (auto& c : t->gameObject().components())
      if (auto* handler = dynamic_cast<UiClickHandler*>(c.get())) {
        if (owner) *owner = HandleOf(c.get());
        return handler;
      }
  return nullptr;
}

UiClickHandler* UiSystem::pressed() const { return dynamic_cast<UiClickHandler*>(pressed_.get()); }

void UiSystem::ProcessPointer() {
  uint64_t frame = engine_.time().frameCount();
  // Runs once per frame. With press and release in the same frame, a second run would set pressed_
  // again and click twice.
  if (frame == lastFrame_) return;
  lastFrame_ = frame;
  const Input& input = engine_.input();
  // The press comes before the release, so a tap that falls within one frame still clicks.
  if (input.pointerDown) {
    pressed_.reset();
    HandlerUnder(input.pointerPosition, &pressed_);
  }
  if (input.pointerUp) {
    Handle<Component> wasPressed = pressed_;
    // Emptied before the handler runs, so pressed() is already null inside OnPointerClick().
    pressed_.reset();
    Component* c = wasPressed.get();
    if (!c || c->gameObject().IsDestroyed()) return;
    Handle<Component> under;
    HandlerUnder(input.pointerPosition, &under);
    // Compares handlers, not graphics: pressing a button's image and releasing on its label still
    // clicks if both lead to the same handler.
    if (under.get() == c)
      if (auto* handler = dynamic_cast<UiClickHandler*>(c)) handler->OnPointerClick();
  }
}

Tween FadeAlpha(UiGraphic& graphic, float alpha, float duration) {
  // Otherwise the old and the new fade would both set the alpha at each step.
  KillFades(graphic);
  // To() sets neither target nor lifetime. The target lets KillFades() find this tween, and the
  // link stops it when the object is destroyed.
  UiGraphic* g = &graphic;
  return graphic.engine()
      .tweens()
      .To([g] { return g->alpha(); }, [g](float a) { g->SetAlpha(a); }, alpha, duration)
      .SetTarget(g)
      .SetLink(graphic.gameObject());
}

void SetAlphaNow(UiGraphic& graphic, float alpha) {
  // A fade still running would overwrite the new alpha at its next step.
  KillFades(graphic);
  graphic.SetAlpha(alpha);
}

// Matches by target, so it stops whatever tween has this graphic as its target. The alpha stays
// where it was and no completion call-back runs.
void KillFades(UiGraphic& graphic) { graphic.engine().tweens().KillTarget(&graphic); }

}  // namespace engine
