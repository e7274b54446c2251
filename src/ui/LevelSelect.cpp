/*
 * Runs the level selection panel, a grid of numbered tiles for the levels reached so far. Open
 * shows the panel and makes the tiles, a tile's click goes to Choose, and Choose closes the panel
 * before loading the level. Tiles exist only while the panel is open, and tiles_ and tileLevels_
 * must stay matched index for index. Update also works with the panel closed, since it asks for
 * the current level's picture when the drop-in ends; with the panel open it adds pictures that
 * have arrived since.
 */
#include "ui/LevelSelect.h"

#include <algorithm>
#include <cmath>

#include "core/AudioConfig.h"
#include "core/PrefsConfig.h"
#include "input/KeyboardFocus.h"
#include "level/FloatingAnimation.h"
#include "level/LevelHistory.h"
#include "platform/Engine.h"
#include "platform/audio/AudioManager.h"
#include "platform/render/ScenePictures.h"
#include "platform/tween/TweenManager.h"
#include "platform/widgets/Ui.h"
#include "ui/UIScript.h"

namespace {

const engine::Color kTileColor{0.18f, 0.27f, 0.41f, 1};
const engine::Color kTileInPlayColor{0.30f, 0.45f, 0.66f, 1};
// Reference pixels kept clear around the tiles inside the panel, and the number's band.
constexpr float kPadding = 24;
constexpr float kNumberBand = 36;

std::string FileStem(const std::string& path) {
  // With no separator, find_last_of gives npos, and adding 1 wraps to 0, so the whole path is
  // kept. "levels/forest.json" ends up as "forest".
  std::string name = path.substr(path.find_last_of("/\\") + 1);
  if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0) name.resize(name.size() - 5);
  return name;
}

// Offsets run from the parent's top-left corner with y up, so a place further down needs a
// negative y.
engine::UiRect& PlaceTopLeft(engine::GameObject& o, float x, float y, float w, float h) {
  engine::UiRect& r = o.AddComponent<engine::UiRect>();
  r.SetAnchor(engine::UiRect::Anchor::TOP_LEFT);
  r.anchoredPosition = {x, y};
  r.sizeDelta = {w, h};
  return r;
}

}  // namespace

LevelSelect* LevelSelect::Get() { return engine::Engine::Current().Singleton<LevelSelect>(); }

void LevelSelect::Start() {
  if (engine::GameObject* p = panel.get()) p->SetActive(false);
}

bool LevelSelect::IsOpen() const {
  engine::GameObject* p = panel.get();
  return p && p->activeSelf();
}

void LevelSelect::Toggle() {
  if (IsOpen())
    Close();
  else
    Open();
}

void LevelSelect::Open() {
  engine::GameObject* p = panel.get();
  if (!p || IsOpen()) return;
  engine().audio().PlaySound(AudioConfig::CLICK_BRUMEL_2, UIScript::kClickVolume);
  // Must come before MakeTiles, which measures the panel: an inactive widget has no place in the
  // layout.
  p->SetActive(true);
  MakeTiles();
  if (KeyboardFocus* focus = KeyboardFocus::Get()) focus->SetScope(p);
}

void LevelSelect::Close() {
  engine::GameObject* p = panel.get();
  if (!p || !IsOpen()) return;
  for (auto& tile : tiles_)
    if (engine::GameObject* t = tile.get()) engine().Destroy(*t);
  tiles_.clear();
  tileLevels_.clear();
  p->SetActive(false);
  if (KeyboardFocus* focus = KeyboardFocus::Get()) focus->SetScope(nullptr);
}

// With 41 scenes, progress 5 and level 9 in play, the result is 1 to 5 and then 9. Progress 0
// still gives level 1, and progress 41 or more stops at 40.
std::vector<int> LevelSelect::ReachedLevels(int progress, int sceneCount, int activeIndex) {
  std::vector<int> out;
  if (sceneCount < 2) return out;
  // A finished level leaves the progress at the next one, which is reached too.
  const int last = progress >= sceneCount ? sceneCount - 1 : std::clamp(progress, 1, sceneCount - 1);
  for (int i = 1; i <= last; ++i) out.push_back(i);
  if (activeIndex > last && activeIndex < sceneCount) out.push_back(activeIndex);
  return out;
}

std::vector<int> LevelSelect::ReachedLevels() {
  engine::Engine& e = engine();
  return ReachedLevels(e.prefs().GetInt(PrefsConfig::LEVEL_PROGRESS, 0), e.sceneCountInBuildSettings(),
                       e.activeSceneBuildIndex());
}

bool LevelSelect::Choose(int buildIndex) {
  engine::Engine& e = engine();
  std::vector<int> reached = ReachedLevels();
  if (std::find(reached.begin(), reached.end(), buildIndex) == reached.end()) {
    e.trace().Emit("log", {{"message", "level select: level " + std::to_string(buildIndex) + " is not reached yet"}});
    return false;
  }
  e.audio().PlaySound(AudioConfig::CLICK_BRUMEL_2, UIScript::kClickVolume);
  Close();
  // As the navigation buttons leave a level: game time stopped, every tween killed, the load at
  // the frame's end, and both buttons set for the level to come.
  e.time().SetTimeScale(0);
  e.tweens().KillAll();
  e.LoadScene(buildIndex);
  if (UIScript* ui = UIScript::Get()) {
    // The indexes are passed in because the new scene is not active yet: choosing level 7 sends 7
    // here and 6 to the other button.
    ui->CallRefreshNextButtonState(buildIndex);
    ui->CallRefreshPrevButtonState(buildIndex - 1);
  }
  return true;
}

std::string LevelSelect::PictureKey(int buildIndex) {
  // The file's fingerprint in the key: a level that changed is pictured anew, not shown as it was.
  const std::string& fingerprint = engine().sceneFingerprint(buildIndex);
  const std::string tail = fingerprint.size() > 8 ? fingerprint.substr(fingerprint.size() - 8) : fingerprint;
  // Level 3 from "forest.json" with a fingerprint ending in "1a2b3c4d" gives
  // "level-3-forest-1a2b3c4d"; an empty fingerprint drops the last dash too.
  return "level-" + std::to_string(buildIndex) + "-" + FileStem(engine().SceneNameAt(buildIndex)) +
         (tail.empty() ? "" : "-" + tail);
}

void LevelSelect::MakeTiles() {
  engine::GameObject* p = panel.get();
  if (!p) return;
  engine::Engine& e = engine();
  const std::vector<int> levels = ReachedLevels();
  // The panel's size in reference pixels, to shrink the tiles of a grid too tall for it.
  float panelHeight = 1080 - 2 * kPadding;
  // Dividing by the scale factor turns pixels back into reference pixels, and the 0.01 floor
  // avoids a division by zero. Without a rectangle the default height above stands.
  if (std::optional<engine::Rect> r = e.service<engine::UiSystem>().ScreenRect(*p))
    for (engine::UiCanvas* canvas : e.service<engine::UiSystem>().Canvases())
      if (p->transform().IsChildOf(canvas->transform()))
        panelHeight = r->height / std::max(0.01f, canvas->ScaleFactor(e.screen()));
  // Rounds up, so a part-filled row counts: with five columns, 11 levels would take (11 + 4) / 5 =
  // 3 rows.
  const int rows = (static_cast<int>(levels.size()) + kColumns - 1) / kColumns;
  const float needed = static_cast<float>(rows) * (kTileHeight + kGap) - kGap + 2 * kPadding;
  // Capped at 1, so a short grid keeps its full size instead of growing.
  const float shrink = rows > 0 ? std::min(1.0f, panelHeight / needed) : 1.0f;
  const float w = kTileWidth * shrink, h = kTileHeight * shrink, gap = kGap * shrink;
  // Half the width lost by shrinking goes to the left, keeping the grid centred where the
  // full-size one would be. A grid 1000 wide at 0.8 loses 200 and starts at 24 + 100.
  const float left = kPadding + (kColumns * (kTileWidth + kGap) - kGap) * (1 - shrink) * 0.5f;

  for (size_t i = 0; i < levels.size(); ++i) {
    const int level = levels[i];
    const int col = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
    engine::GameObject& tile = p->scene().CreateObject("Level " + std::to_string(level), &p->transform());
    PlaceTopLeft(tile, left + static_cast<float>(col) * (w + gap), -kPadding - static_cast<float>(row) * (h + gap), w,
                 h);
    // This image is the tile's pointer target; the number and the picture both switch theirs off.
    engine::UiImage& back = tile.AddComponent<engine::UiImage>();
    back.color = level == e.activeSceneBuildIndex() ? kTileInPlayColor : kTileColor;
    engine::UiButton& button = tile.AddComponent<engine::UiButton>();
    button.onClickName = "LevelSelect.Choose";
    // Holds a handle, not a bare pointer, so a click after this component is gone does nothing.
    // The level is copied because the loop variable does not outlive its pass.
    button.onClick = [self = engine::HandleOf(this), level] {
      if (LevelSelect* s = self.get()) s->Choose(level);
    };
    engine::GameObject& number = p->scene().CreateObject("Number", &tile.transform());
    engine::UiRect& band = number.AddComponent<engine::UiRect>();
    band.SetAnchor(engine::UiRect::Anchor::BOTTOM);
    band.pivot = {0.5f, 0};
    band.sizeDelta = {w, kNumberBand * shrink};
    engine::UiText& text = number.AddComponent<engine::UiText>();
    text.text = std::to_string(level);
    text.fontSize = 28 * shrink;
    text.raycastTarget = false;
    ShowPicture(tile, level);
    tiles_.push_back(tile.handle());
    tileLevels_.push_back(level);
  }
}

// Runs when a tile is made and again each frame while the panel is open, so it must be harmless to
// repeat: it returns while no picture is ready, and once a child named "Picture" exists.
void LevelSelect::ShowPicture(engine::GameObject& tile, int buildIndex) {
  engine::ScenePictures& pictures = engine().service<engine::ScenePictures>();
  const std::string key = PictureKey(buildIndex);
  if (!pictures.Picture(key)) return;
  for (engine::Transform* c : tile.transform().children())
    if (c->gameObject().name() == "Picture") return;
  engine::UiRect* tileRect = tile.GetComponent<engine::UiRect>();
  // Reads the size back from the tile, so any shrinking done by MakeTiles carries over to the
  // picture.
  const float w = tileRect ? tileRect->sizeDelta.x : kTileWidth, h = tileRect ? tileRect->sizeDelta.y : kTileHeight;
  const float band = kNumberBand * h / kTileHeight;
  engine::GameObject& picture = tile.scene().CreateObject("Picture", &tile.transform());
  engine::UiRect& r = picture.AddComponent<engine::UiRect>();
  r.SetAnchor(engine::UiRect::Anchor::TOP);
  r.pivot = {0.5f, 1};
  r.anchoredPosition = {0, -6 * h / kTileHeight};
  // At half size the band is 18 and the top offset 3, so the picture is h - 21 high and ends
  // exactly where the band begins.
  r.sizeDelta = {w - 12 * w / kTileWidth, h - band - 6 * h / kTileHeight};
  engine::UiImage& image = picture.AddComponent<engine::UiImage>();
  image.sprite = pictures.SpriteName(key);
  image.raycastTarget = false;
}

void LevelSelect::Update() {
  engine::Engine& e = engine();
  // A level's picture is its view once it has dropped in, before any tap: asked for the frame
  // the drop-in ends, and never from a silent replay of an undo.
  FloatingAnimation* floating = e.activeSceneBuildIndex() > 0 ? FloatingAnimation::Get() : nullptr;
  // A different animation object, or none, means another level, so its drop-in is watched from the
  // beginning.
  if (floating != watched_.get()) {
    watched_ = engine::HandleOf(floating);
    droppingIn_ = false;
    asked_ = false;
  }
  if (floating && !asked_) {
    LevelHistory& history = e.service<LevelHistory>();
    if (floating->IsAnimatingLevelInOut()) {
      // The drop-in has to be seen running first; otherwise a level that has not begun it would
      // look like one that has finished.
      droppingIn_ = true;
    } else if (droppingIn_ && !history.replaying() && history.taps().empty()) {
      // Set before asking, so the request goes out once for each watched object.
      asked_ = true;
      const int height = kPictureHeight;
      // Follows the screen's shape: a height of 180 at 16:9 would give 320. The floor of 1 keeps a
      // very narrow screen from rounding to zero.
      const int width = std::max(1, static_cast<int>(std::lround(height * e.screen().aspect())));
      e.service<engine::ScenePictures>().Ask(PictureKey(e.activeSceneBuildIndex()), width, height, kPictureZoom);
    }
  }
  if (!IsOpen()) return;
  for (size_t i = 0; i < tiles_.size(); ++i)
    if (engine::GameObject* t = tiles_[i].get()) ShowPicture(*t, tileLevels_[i]);
}
