// Play without a pointer: the arrow keys and Tab move a focus ring over what a player can tap, and
// Enter or Space taps the focused thing through the picker, at the point where it shows on screen,
// exactly as a press of the pointer there would. While the menu is open the ring moves over the
// menu's buttons instead and Enter clicks them.
//
// Targets are what a tap at their projected centre would reach (the picker's own choice, occlusion
// test included) and what passes their own sight test (a face turned away, a box in front), and
// menu buttons that are shown, clickable and topmost at their centre. Tab and Shift+Tab go through
// them in reading order of those points (rows from the top, each left to right); an arrow key goes
// to the nearest one that way. Lives on the overlay; the level's picker runs it once per frame.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace engine {
class GameObject;
}  // namespace engine
class TouchManager;

class KeyboardFocus : public engine::Component {
 public:
  // Level data: the ring widget, an image with a UiTracker that places it over the focused thing.
  engine::Handle<engine::GameObject> ring;

  // Points closer in height than this (pixels at a 1080-pixel-high screen) read as one row.
  static constexpr float kRowPixels = 24;
  // Reference pixels between a target and the ring.
  static constexpr float kRingMargin = 10;

  struct Target {
    engine::GameObject* object = nullptr;
    engine::Vector2 point;  // where it shows on screen: a tap there reaches it
  };

  // The overlay's focus, or null when there is none.
  static KeyboardFocus* Get();

  void Start() override;
  // The ring stays hidden outside a level.
  void Update() override;
  // The level's picker, each frame it reads input: the focus keys, the ring, a pointer press.
  void OnFrame(TouchManager& picker);

  // What the keys reach now, in reading order: the menu's buttons while the menu is open (only
  // those under the scope when one is set), else the level's touchables.
  std::vector<Target> Targets(TouchManager& picker);
  // The focused thing of the menu or of the level, whichever the keys act on now; null for none.
  engine::GameObject* focused() const;
  bool ringShown() const { return ringShown_; }
  // Limits the menu's targets to the widgets under `root` (a panel over the menu); null: all.
  void SetScope(engine::GameObject* root);

  // Reading order: rows from the top (points within a row height), each from the left.
  static void SortReadingOrder(std::vector<Target>& targets, float rowPixels);
  // The target nearest `from` in the direction `dir` (a unit vector on screen, y up), within a
  // cone of about 63 degrees either side; -1 when none lies that way.
  static int NearestToward(const std::vector<Target>& targets, engine::Vector2 from, engine::Vector2 dir,
                           const engine::GameObject* skip);

 private:
  bool MenuOpen() const;
  void Focus(const Target* target);
  void Move(TouchManager& picker, int step, engine::Vector2 dir);
  void Press(TouchManager& picker);
  // The focused level object is still something a tap at its point reaches.
  bool StillReachable(TouchManager& picker, engine::GameObject& object, engine::Vector2* point);
  void PlaceRing();

  engine::Handle<engine::GameObject> levelTarget_;
  engine::Handle<engine::GameObject> menuTarget_;
  engine::Handle<engine::GameObject> scope_;
  engine::Vector2 lastPoint_;
  bool hasLastPoint_ = false;
  // Shown from a focus key on, hidden by a pointer press.
  bool keyboardInUse_ = false;
  bool ringShown_ = false;
  uint64_t ranFrame_ = 0;
};
