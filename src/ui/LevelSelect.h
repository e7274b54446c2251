// The level select: from the open menu, a grid over the play area of the levels reached so far,
// each a tile with its number and a small picture of the level as it shows once it has dropped in;
// choosing one goes there as the navigation buttons go to a level. The tiles are made each time the
// grid opens. Pointer and keyboard both work on it (the focus keys stay on the grid while it is
// open).
//
// The pictures are taken by the renderer (engine::ScenePictures) the first time a level settles
// after its drop-in, before any tap, and kept in the player's cache folder by the window game. A
// tile whose level has no picture yet (never seen since the cache was cleared, or a run with no
// renderer at all, such as a plain headless run) shows its number alone.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace engine {
class GameObject;
}  // namespace engine
class FloatingAnimation;

class LevelSelect : public engine::Component {
 public:
  // Level data: the grid's panel, inactive while the grid is closed; the tiles go under it.
  engine::Handle<engine::GameObject> panel;

  // Reference pixels of a tile and of the gaps; a grid of more rows than fit shrinks its tiles.
  static constexpr float kTileWidth = 200;
  static constexpr float kTileHeight = 150;
  static constexpr float kGap = 16;
  static constexpr int kColumns = 8;
  // Pixels high of a level's picture (its width follows the screen's aspect).
  static constexpr int kPictureHeight = 180;
  // The assembly fills about half the view's height, in its middle: the picture shows the middle
  // two thirds of the view.
  static constexpr float kPictureZoom = 1.5f;

  // The overlay's level select, or null when there is none.
  static LevelSelect* Get();

  void Start() override;
  // Asks for the picture of a level that has just settled, and shows pictures as they come.
  void Update() override;

  bool IsOpen() const;
  void Open();
  void Close();
  // The menu's levels button.
  void Toggle();

  // Build indexes of the levels reached: those finished and the next one (the stored progress),
  // every level once the game is finished, and the level in play.
  std::vector<int> ReachedLevels();
  // With "level_progress" read with default 0, the build's size and the active scene's index.
  static std::vector<int> ReachedLevels(int progress, int sceneCount, int activeIndex);
  // Goes to a reached level; refused with a log line for one not reached.
  bool Choose(int buildIndex);
  // The picture key of a level: its index, its file's name and a part of the file's fingerprint.
  std::string PictureKey(int buildIndex);

 private:
  void MakeTiles();
  void ShowPicture(engine::GameObject& tile, int buildIndex);

  std::vector<engine::Handle<engine::GameObject>> tiles_;
  std::vector<int> tileLevels_;
  // The level animation whose drop-in was seen, and whether its picture has been asked for.
  engine::Handle<FloatingAnimation> watched_;
  bool droppingIn_ = false;
  bool asked_ = false;
};
