#include "input/KeyboardFocus.h"

#include <algorithm>
#include <cmath>

#include "input/ITouchable.h"
#include "input/TouchManager.h"
#include "level/Camera_Manager.h"
#include "level/FloatingAnimation.h"
#include "platform/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/widgets/Ui.h"
#include "ui/MenuButton.h"
#include "ui/UIScript.h"

namespace {

using engine::GameObject;
using engine::Key;
using engine::Vector2;

// The widget's click handler, as a press on it finds it: on its object or above.
engine::UiClickHandler* HandlerOf(GameObject& widget) {
  for (engine::Transform* t = &widget.transform(); t; t = t->parent())
    for (auto& c : t->gameObject().components())
      if (auto* handler = dynamic_cast<engine::UiClickHandler*>(c.get())) return handler;
  return nullptr;
}

// Some picture of the button (on it or below it) can be seen.
bool Shows(GameObject& o) {
  for (engine::UiGraphic* g : o.GetComponents<engine::UiGraphic>())
    if (g->enabled && g->alpha() > 0) return true;
  for (engine::Transform* c : o.transform().children())
    if (c->gameObject().activeInHierarchy() && Shows(c->gameObject())) return true;
  return false;
}

bool OnScreen(const engine::Screen& screen, engine::Vector3 p) {
  return p.z >= 0 && p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(screen.width) &&
         p.y < static_cast<float>(screen.height);
}

engine::Camera* ActiveCamera() {
  Camera_Manager* cameras = Camera_Manager::Get();
  return cameras ? cameras->GetActiveCamera() : nullptr;
}

}  // namespace

KeyboardFocus* KeyboardFocus::Get() { return engine::Engine::Current().Singleton<KeyboardFocus>(); }

void KeyboardFocus::Start() { PlaceRing(); }

void KeyboardFocus::Update() {
  // The picker runs OnFrame before this in a level frame only when its scene comes first; a frame
  // without a picker at all (the bootstrap, a load) hides the ring here.
  if (ranFrame_ + 1 < engine().time().frameCount()) {
    ringShown_ = false;
    PlaceRing();
  }
}

void KeyboardFocus::OnFrame(TouchManager& picker) {
  engine::Engine& e = engine();
  ranFrame_ = e.time().frameCount();
  const engine::Input& input = e.input();
  if (input.pointerDown) keyboardInUse_ = false;

  const Vector2 kLeft{-1, 0}, kRight{1, 0}, kUp{0, 1}, kDown{0, -1};
  if (input.KeyDown(Key::Tab)) Move(picker, 1, {});
  if (input.KeyDown(Key::ShiftTab)) Move(picker, -1, {});
  if (input.KeyDown(Key::Left)) Move(picker, 0, kLeft);
  if (input.KeyDown(Key::Right)) Move(picker, 0, kRight);
  if (input.KeyDown(Key::Up)) Move(picker, 0, kUp);
  if (input.KeyDown(Key::Down)) Move(picker, 0, kDown);
  if (input.KeyDown(Key::Return) || input.KeyDown(Key::Space)) Press(picker);

  // A turn, slide or roll may take the focused thing out of sight: once everything is at rest
  // again the focus lets go of it (the next key goes on from where it was).
  if (!MenuOpen())
    if (GameObject* o = levelTarget_.get()) {
      FloatingAnimation* floating = FloatingAnimation::Get();
      const bool atRest = !floating || (!floating->IsAnimatingLevelInOut() && !floating->IsFloatPause());
      Vector2 point;
      if (atRest && !StillReachable(picker, *o, &point)) Focus(nullptr);
    }
  PlaceRing();
}

bool KeyboardFocus::MenuOpen() const {
  UIScript* ui = UIScript::Get();
  return ui && ui->isMenuVisible;
}

std::vector<KeyboardFocus::Target> KeyboardFocus::Targets(TouchManager& picker) {
  engine::Engine& e = engine();
  std::vector<Target> out;
  if (MenuOpen()) {
    engine::UiSystem& ui = e.service<engine::UiSystem>();
    UIScript* script = UIScript::Get();
    // The menu button stays clickable while the menu is open, but it is hidden: Escape is its key.
    const MenuButton* menuButton = script ? script->menuButton.get() : nullptr;
    GameObject* scope = scope_.get();
    for (engine::UiButton* b : e.FindObjectsOfType<engine::UiButton>()) {
      GameObject& o = b->gameObject();
      if (!b->IsInteractable() || (menuButton && &menuButton->gameObject() == &o)) continue;
      if (scope && !o.transform().IsChildOf(scope->transform())) continue;
      std::optional<engine::Rect> rect = ui.ScreenRect(o);
      if (!rect || !Shows(o)) continue;
      const Vector2 centre = rect->center();
      std::vector<engine::UiGraphic*> hits = ui.RaycastWidgets(centre);
      if (hits.empty() || HandlerOf(hits.front()->gameObject()) != b) continue;
      out.push_back({&o, centre});
    }
  } else if (engine::Camera* cam = ActiveCamera()) {
    for (ITouchable* t : e.FindObjectsOfType<ITouchable>()) {
      GameObject& o = t->GetTransform().gameObject();
      const engine::Vector3 p = cam->WorldToScreenPoint(t->GetTransform().position());
      if (!OnScreen(e.screen(), p) || !t->IsInSight()) continue;
      if (picker.WouldReach({p.x, p.y}) != t) continue;
      out.push_back({&o, {p.x, p.y}});
    }
  }
  SortReadingOrder(out, kRowPixels * static_cast<float>(e.screen().height) / 1080.0f);
  return out;
}

GameObject* KeyboardFocus::focused() const { return MenuOpen() ? menuTarget_.get() : levelTarget_.get(); }

void KeyboardFocus::SetScope(GameObject* root) {
  scope_ = root ? root->handle() : engine::Handle<GameObject>();
  menuTarget_.reset();
}

void KeyboardFocus::SortReadingOrder(std::vector<Target>& targets, float rowPixels) {
  std::stable_sort(targets.begin(), targets.end(),
                   [](const Target& a, const Target& b) { return a.point.y > b.point.y; });
  // Rows are cut top down, each starting at its highest point, so the order is a strict one.
  std::vector<int> row(targets.size(), 0);
  for (size_t i = 1, r = 0, start = 0; i < targets.size(); ++i) {
    if (targets[start].point.y - targets[i].point.y > rowPixels) {
      ++r;
      start = i;
    }
    row[i] = static_cast<int>(r);
  }
  std::vector<size_t> order(targets.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (row[a] != row[b]) return row[a] < row[b];
    return targets[a].point.x < targets[b].point.x;
  });
  std::vector<Target> sorted;
  for (size_t i : order) sorted.push_back(targets[i]);
  targets = std::move(sorted);
}

int KeyboardFocus::NearestToward(const std::vector<Target>& targets, Vector2 from, Vector2 dir,
                                 const GameObject* skip) {
  int best = -1;
  float bestScore = 0;
  for (size_t i = 0; i < targets.size(); ++i) {
    if (targets[i].object == skip) continue;
    const Vector2 d = targets[i].point - from;
    const float along = d.x * dir.x + d.y * dir.y;
    const float across = std::fabs(d.x * dir.y - d.y * dir.x);
    if (along <= 0.5f || across > 2 * along) continue;
    // Off the line counts double: the one straight ahead beats a nearer one to the side.
    const float score = along + 2 * across;
    if (best < 0 || score < bestScore) {
      best = static_cast<int>(i);
      bestScore = score;
    }
  }
  return best;
}

void KeyboardFocus::Focus(const Target* target) {
  engine::Handle<GameObject>& slot = MenuOpen() ? menuTarget_ : levelTarget_;
  GameObject* now = target ? target->object : nullptr;
  if (target) {
    lastPoint_ = target->point;
    hasLastPoint_ = true;
  }
  if (slot.get() == now) return;
  slot = now ? now->handle() : engine::Handle<GameObject>();
  if (now)
    engine().trace().Emit("focus", {{"path", now->HierarchyPath()}, {"x", target->point.x}, {"y", target->point.y}});
  else
    engine().trace().Emit("focus", {{"path", engine::TraceValue()}});
}

void KeyboardFocus::Move(TouchManager& picker, int step, Vector2 dir) {
  keyboardInUse_ = true;
  std::vector<Target> targets = Targets(picker);
  if (targets.empty()) return;
  GameObject* current = focused();
  auto at = std::find_if(targets.begin(), targets.end(), [&](const Target& t) { return t.object == current; });
  const int n = static_cast<int>(targets.size());
  const int here = at == targets.end() ? -1 : static_cast<int>(at - targets.begin());
  int next = -1;
  if (step != 0) {
    next = here < 0 ? (step > 0 ? 0 : n - 1) : ((here + step) % n + n) % n;
  } else if (here >= 0) {
    next = NearestToward(targets, targets[static_cast<size_t>(here)].point, dir, current);
  } else if (hasLastPoint_ && !MenuOpen()) {
    // The focused thing went out of sight: go on from where it was.
    next = NearestToward(targets, lastPoint_, dir, nullptr);
    if (next < 0) next = 0;
  } else {
    next = 0;
  }
  if (next >= 0) Focus(&targets[static_cast<size_t>(next)]);
}

void KeyboardFocus::Press(TouchManager& picker) {
  keyboardInUse_ = true;
  if (MenuOpen()) {
    GameObject* o = menuTarget_.get();
    std::vector<Target> targets = Targets(picker);
    auto at = std::find_if(targets.begin(), targets.end(), [&](const Target& t) { return t.object == o; });
    if (!o || at == targets.end()) {
      // Nothing clickable is focused: the first press only shows where the focus is.
      if (!targets.empty()) Focus(&targets.front());
      return;
    }
    if (engine::UiButton* b = o->GetComponent<engine::UiButton>()) b->OnPointerClick();
    return;
  }
  Vector2 point;
  GameObject* o = levelTarget_.get();
  if (o && StillReachable(picker, *o, &point)) {
    picker.TapAt(point);
    return;
  }
  // Never a tap on something out of sight: the focus goes to what is nearest where it was.
  std::vector<Target> targets = Targets(picker);
  if (targets.empty()) return;
  size_t nearest = 0;
  if (hasLastPoint_)
    for (size_t i = 1; i < targets.size(); ++i)
      if (Vector2::Distance(targets[i].point, lastPoint_) < Vector2::Distance(targets[nearest].point, lastPoint_))
        nearest = i;
  Focus(&targets[nearest]);
}

bool KeyboardFocus::StillReachable(TouchManager& picker, GameObject& object, Vector2* point) {
  engine::Camera* cam = ActiveCamera();
  ITouchable* t = object.GetComponent<ITouchable>();
  if (!cam || !t || !object.activeInHierarchy() || object.IsDestroyed()) return false;
  const engine::Vector3 p = cam->WorldToScreenPoint(t->GetTransform().position());
  *point = {p.x, p.y};
  return OnScreen(engine().screen(), p) && t->IsInSight() && picker.WouldReach(*point) == t;
}

void KeyboardFocus::PlaceRing() {
  GameObject* r = ring.get();
  if (!r) return;
  engine::UiTracker* tracker = r->GetComponent<engine::UiTracker>();
  if (!tracker) return;
  tracker->widget.reset();
  tracker->target.reset();
  tracker->margin = kRingMargin;
  GameObject* o = ranFrame_ + 1 >= engine().time().frameCount() && keyboardInUse_ ? focused() : nullptr;
  tracker->square = !(o && MenuOpen());
  if (o && MenuOpen()) {
    tracker->widget = o->handle();
  } else if (o) {
    tracker->target = engine::Handle<engine::Transform>(&o->transform(), o->token());
    engine::Camera* cam = ActiveCamera();
    tracker->camera = cam ? engine::HandleOf(cam) : engine::Handle<engine::Camera>();
    if (const engine::BoxCollider* box = o->GetComponent<engine::BoxCollider>()) {
      tracker->boxCenter = box->center();
      tracker->boxSize = box->size();
    } else {
      tracker->boxCenter = engine::Vector3::Zero();
      tracker->boxSize = engine::Vector3::One();
    }
  }
  ringShown_ = o != nullptr;
  // Off while there is nothing to show, so that the overlay does not list it as shown.
  for (engine::UiGraphic* g : r->GetComponents<engine::UiGraphic>()) g->enabled = ringShown_;
}
