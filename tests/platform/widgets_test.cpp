// Interface widgets: layout in pixels, the pointer ray cast, clicks on release, alpha fades.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/tween/TweenManager.h"
#include "platform/widgets/Ui.h"

namespace {

using engine::GameObject;
using engine::Rect;
using engine::UiButton;
using engine::UiCanvas;
using engine::UiGraphic;
using engine::UiImage;
using engine::UiRect;
using engine::Vector2;
using Anchor = UiRect::Anchor;

constexpr float kFrame = 1.0f / 60;

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    canvasObject = &e.activeScene().CreateObject("Canvas");
    canvas = &canvasObject->AddComponent<UiCanvas>();
  }

  // A widget placed by a point anchor preset, with an image.
  GameObject& Widget(const std::string& name, Anchor anchor, Vector2 position, Vector2 size,
                     GameObject* parent = nullptr) {
    // Without a parent the widget goes directly under the canvas.
    GameObject& o = e.activeScene().CreateObject(name, &(parent ? parent : canvasObject)->transform());
    UiRect& r = o.AddComponent<UiRect>();
    r.SetAnchor(anchor);
    r.anchoredPosition = position;
    r.sizeDelta = size;
    o.AddComponent<UiImage>();
    return o;
  }
  // A button whose picture is a child image filling it; counts its clicks.
  UiButton& Button(const std::string& name, Vector2 position, int* clicks) {
    GameObject& o = e.activeScene().CreateObject(name, &canvasObject->transform());
    UiRect& r = o.AddComponent<UiRect>();
    r.SetAnchor(Anchor::BOTTOM_LEFT);
    r.anchoredPosition = position;
    r.sizeDelta = {100, 100};
    // The graphic sits on the child and the button on its parent, so a click has to find its way
    // from the widget hit up to the button. The child's rect keeps its defaults, which stretch it
    // over the parent.
    GameObject& picture = e.activeScene().CreateObject("Picture", &o.transform());
    picture.AddComponent<UiRect>();
    picture.AddComponent<UiImage>();
    UiButton& b = o.AddComponent<UiButton>();
    // The pointer is copied into the handler, so the caller's counter must live as long as the
    // button can be clicked.
    b.onClick = [clicks] { ++*clicks; };
    return b;
  }

  std::vector<std::string> HitNames(Vector2 p) {
    std::vector<std::string> names;
    for (UiGraphic* g : ui().RaycastWidgets(p)) names.push_back(g->gameObject().name());
    return names;
  }
  // Runs one frame with the given pointer edges and clears them afterwards, so a press or release
  // is seen by exactly one frame. The position is left alone when there is no edge.
  void Frame(bool down = false, bool up = false, Vector2 at = {}) {
    e.input().pointerDown = down;
    e.input().pointerUp = up;
    if (down || up) e.input().pointerPosition = at;
    e.Frame(kFrame);
    e.input().pointerDown = e.input().pointerUp = false;
  }
  // Takes two frames: the press in the first, the release in the second.
  void Click(Vector2 at) {
    Frame(true, false, at);
    Frame(false, true, at);
  }
  engine::UiSystem& ui() { return e.service<engine::UiSystem>(); }

  engine::Engine e;
  // Not owned: both pointers refer into the scene of the engine above and are set in SetUp.
  GameObject* canvasObject = nullptr;
  UiCanvas* canvas = nullptr;
};

struct ScaleCase {
  const char* name;
  int width, height;
  float scale;
  // Prints the screen size, which says more in a failure than the raw bytes.
  friend void PrintTo(const ScaleCase& c, std::ostream* out) { *out << c.width << "x" << c.height; }
};

class CanvasScaleTest : public ::testing::TestWithParam<ScaleCase> {};

// The reference screen always fits: wider screens follow the height, narrower ones the width.
TEST_P(CanvasScaleTest, KeepsTheReferenceScreenInside) {
  const ScaleCase& c = GetParam();
  engine::Engine e;
  UiCanvas& canvas = e.activeScene().CreateObject("Canvas").AddComponent<UiCanvas>();
  // A separate screen passed straight to the canvas; the engine's own screen is not involved.
  engine::Screen screen;
  screen.width = c.width;
  screen.height = c.height;
  EXPECT_FLOAT_EQ(canvas.ScaleFactor(screen), c.scale);
}

// The factor is the smaller of width/1920 and height/1080. 2560x1080 gives min(1.33, 1) = 1,
// 1440x1080 gives min(0.75, 1) = 0.75 and 1080x1920 gives min(0.5625, 1.78) = 0.5625.
INSTANTIATE_TEST_SUITE_P(Screens, CanvasScaleTest,
                         ::testing::Values(ScaleCase{"Reference", 1920, 1080, 1}, ScaleCase{"Double", 3840, 2160, 2},
                                           ScaleCase{"UltraWide", 2560, 1080, 1},
                                           ScaleCase{"FourThirds", 1440, 1080, 0.75f},
                                           ScaleCase{"Portrait", 1080, 1920, 0.5625f}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(UiTest, AnchoredWidgetsKeepTheirCornerAndScaleWithTheScreen) {
  // Rects count from the bottom left of the screen: x is 1920 - 16 - 88 = 1816 and y is 1080 - 16
  // - 88 = 976. At double size every term doubles, so x is 3840 - 32 - 176 = 3632.
  GameObject& corner = Widget("Corner", Anchor::TOP_RIGHT, {-16, -16}, {88, 88});
  GameObject& inset = e.activeScene().CreateObject("Inset", &corner.transform());
  UiRect& r = inset.AddComponent<UiRect>();  // stretched over the parent, 8 reference pixels in
  // On a stretched rect the size is a difference from the parent: 88 - 16 = 72, with the 16 split
  // evenly, so x moves in by 8 to 1824.
  r.sizeDelta = {-16, -16};
  // Centred means (1920 - 200) / 2 = 860 and (1080 - 100) / 2 = 490.
  GameObject& centred = Widget("Centred", Anchor::CENTER, {0, 0}, {200, 100});
  GameObject& plain = e.activeScene().CreateObject("Plain", &corner.transform());  // no rect: the parent's

  struct Expect {
    int width, height;
    GameObject* widget;
    Rect rect;
  };
  for (const Expect& x : std::vector<Expect>{
           {1920, 1080, &corner, {1816, 976, 88, 88}},
           {1920, 1080, &inset, {1824, 984, 72, 72}},
           {1920, 1080, &centred, {860, 490, 200, 100}},
           {1920, 1080, &plain, {1816, 976, 88, 88}},
           {3840, 2160, &corner, {3632, 1952, 176, 176}},
           // Portrait: scale 0.5625, still in the corner and fully on screen.
           {1080, 1920, &corner, {1080 - 9 - 49.5f, 1920 - 9 - 49.5f, 49.5f, 49.5f}},
       }) {
    // The layout is asked for straight after the change, with no frame run in between, so it must
    // follow the current screen.
    e.screen().width = x.width;
    e.screen().height = x.height;
    std::optional<Rect> got = ui().ScreenRect(*x.widget);
    ASSERT_TRUE(got) << x.widget->name();
    EXPECT_NEAR(got->x, x.rect.x, 1e-3) << x.widget->name() << " at " << x.width << "x" << x.height;
    EXPECT_NEAR(got->y, x.rect.y, 1e-3) << x.widget->name() << " at " << x.width << "x" << x.height;
    EXPECT_NEAR(got->width, x.rect.width, 1e-3) << x.widget->name() << " at " << x.width << "x" << x.height;
    EXPECT_NEAR(got->height, x.rect.height, 1e-3) << x.widget->name() << " at " << x.width << "x" << x.height;
  }
  // The draw list carries the same rectangles.
  e.screen() = engine::Screen{};
  std::vector<engine::UiDrawItem> items = ui().DrawList();
  // Only the corner and the centred widget carry an image; the inset and the plain object have a
  // place in the layout but nothing to draw.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].graphic->gameObject().name(), "Corner");
  EXPECT_EQ(items[0].rect, (Rect{1816, 976, 88, 88}));
}

TEST_F(UiTest, ObjectsOutsideACanvasAreNoWidgets) {
  // Has the same components as a working widget and lacks only a canvas above it.
  GameObject& loose = e.activeScene().CreateObject("Loose");
  loose.AddComponent<UiRect>();
  loose.AddComponent<UiImage>();
  EXPECT_FALSE(ui().ScreenRect(loose));
  EXPECT_TRUE(ui().RaycastWidgets({10, 10}).empty());
  EXPECT_TRUE(ui().DrawList().empty());
}

TEST_F(UiTest, TheRayCastFindsHiddenWidgetsButNotSwitchedOffOnes) {
  // The widgets are 100 wide and 200 apart, so each probe below can meet one place only and a hit
  // names its cause.
  Widget("Shown", Anchor::BOTTOM_LEFT, {0, 0}, {100, 100});
  GameObject& transparent = Widget("Transparent", Anchor::BOTTOM_LEFT, {200, 0}, {100, 100});
  transparent.GetComponent<UiImage>()->SetAlpha(0);
  GameObject& inactive = Widget("Inactive", Anchor::BOTTOM_LEFT, {400, 0}, {100, 100});
  inactive.SetActive(false);
  GameObject& disabled = Widget("Disabled", Anchor::BOTTOM_LEFT, {600, 0}, {100, 100});
  disabled.GetComponent<UiImage>()->enabled = false;
  GameObject& notTarget = Widget("NotTarget", Anchor::BOTTOM_LEFT, {800, 0}, {100, 100});
  notTarget.GetComponent<UiImage>()->raycastTarget = false;
  // Active itself and covering the same spot as its inactive parent, so the probe at 450 tests
  // both. It has no screen rect either.
  GameObject& underInactive = Widget("UnderInactive", Anchor::BOTTOM_LEFT, {0, 0}, {100, 100}, &inactive);

  EXPECT_EQ(HitNames({50, 50}), std::vector<std::string>{"Shown"});
  EXPECT_EQ(HitNames({100, 100}), std::vector<std::string>{"Shown"}) << "edges count as inside";
  EXPECT_EQ(HitNames({250, 50}), std::vector<std::string>{"Transparent"}) << "alpha does not matter";
  EXPECT_TRUE(HitNames({450, 50}).empty());
  EXPECT_TRUE(HitNames({650, 50}).empty());
  EXPECT_TRUE(HitNames({850, 50}).empty());
  // The gap between the first two widgets: nothing is hit outside the rects.
  EXPECT_TRUE(HitNames({150, 50}).empty());
  EXPECT_FALSE(ui().ScreenRect(underInactive));
}

TEST_F(UiTest, TheRayCastListsTheTopmostFirst) {
  Widget("Below", Anchor::BOTTOM_LEFT, {0, 0}, {100, 100});
  GameObject& above = Widget("Above", Anchor::BOTTOM_LEFT, {50, 0}, {100, 100});
  // Placed from the corner of its parent, it covers x 50 to 70 and y 0 to 20, so the probe at (60,
  // 10) lies in all three widgets of this canvas.
  Widget("Child", Anchor::BOTTOM_LEFT, {0, 0}, {20, 20}, &above);
  GameObject& second = e.activeScene().CreateObject("Second");
  UiCanvas& secondCanvas = second.AddComponent<UiCanvas>();
  GameObject& top = e.activeScene().CreateObject("Top", &second.transform());
  top.AddComponent<UiImage>();  // no rect: the whole screen
  secondCanvas.sortingOrder = -1;
  // Children lie over their parents and later siblings over earlier ones. The second canvas was
  // created last but its order of -1 puts it below everything.
  EXPECT_EQ(HitNames({60, 10}), (std::vector<std::string>{"Child", "Above", "Below", "Top"}));
  secondCanvas.sortingOrder = 1;
  // Raising the order alone moves the whole canvas to the front; no frame is needed for it to take
  // effect.
  EXPECT_EQ(HitNames({60, 10}), (std::vector<std::string>{"Top", "Child", "Above", "Below"}));
}

TEST_F(UiTest, AClickIsAPressAndAReleaseOverTheSameButton) {
  int a = 0, b = 0;
  Button("A", {0, 0}, &a);
  Button("B", {200, 0}, &b);
  Frame();
  Click({50, 50});  // on the picture, a child of the button
  EXPECT_EQ(a, 1);
  // Press on A, release on B: neither may count, since the press and the release must agree on the
  // button.
  Frame(true, false, {50, 50});
  EXPECT_EQ(a, 1) << "the press alone does not click";
  Frame(false, true, {250, 50});
  EXPECT_EQ(a, 1) << "released over another button";
  EXPECT_EQ(b, 0) << "pressed elsewhere";
  Frame(true, false, {500, 500});
  Frame(false, true, {50, 50});
  EXPECT_EQ(a, 1) << "pressed outside every widget";
  // Both edges arrive in a single frame, as with a fast tap, and still make one click.
  Frame(true, true, {250, 50});
  EXPECT_EQ(b, 1) << "press and release in one frame";
}

TEST_F(UiTest, ANonInteractableOrCoveredButtonIsNotClicked) {
  int a = 0;
  UiButton& button = Button("A", {0, 0}, &a);
  Frame();
  // Checked without any change to the layout: the button is still under the pointer but must
  // ignore it.
  button.interactable = false;
  Click({50, 50});
  EXPECT_EQ(a, 0);
  button.interactable = true;
  // A widget above it takes the pointer, though it has no handler of its own.
  GameObject& cover = Widget("Cover", Anchor::BOTTOM_LEFT, {0, 0}, {60, 60});
  Click({50, 50});
  EXPECT_EQ(a, 0);
  // Outside the 60-pixel cover but inside the 100-pixel button, so the click gets through.
  Click({80, 80});
  EXPECT_EQ(a, 1);
  // Switched off between the press and the release.
  e.Destroy(cover);
  Frame(true, false, {50, 50});
  // The press was already taken by the button, so the release has to look at its state again.
  button.gameObject().SetActive(false);
  Frame(false, true, {50, 50});
  EXPECT_EQ(a, 1);
}

TEST_F(UiTest, AButtonDestroyedWhilePressedIsForgotten) {
  int a = 0;
  UiButton& button = Button("A", {0, 0}, &a);
  Frame();
  Frame(true, false, {50, 50});
  // The system remembers the pressed button between frames; it must drop that pointer with the
  // object, or the release would reach into a destroyed one.
  e.Destroy(button.gameObject());
  Frame(false, true, {50, 50});
  EXPECT_EQ(a, 0);
  EXPECT_EQ(ui().pressed(), nullptr);
}

TEST_F(UiTest, FadesReachTheirAlphaInGameTimeAndTheNewestWins) {
  GameObject& w = Widget("W", Anchor::CENTER, {0, 0}, {10, 10});
  UiImage& image = *w.GetComponent<UiImage>();
  // Gives the fade a known start at 0, so the values between can be told from both ends.
  engine::SetAlphaNow(image, 0);
  engine::FadeAlpha(image, 1, 0.2f);
  for (int i = 0; i < 6; ++i) Frame();
  EXPECT_GT(image.alpha(), 0);
  EXPECT_LT(image.alpha(), 1);
  for (int i = 0; i < 6; ++i) Frame();
  EXPECT_EQ(image.alpha(), 1) << "0.2 s is 12 frames";

  // A short fade started over a long one: the long one must not take over when the short one ends.
  engine::FadeAlpha(image, 0, 1.0f);
  Frame();
  engine::FadeAlpha(image, 0.5f, 0.2f);
  // The long fade would end at alpha 0 after 60 frames; running 70 shows that it was replaced and
  // not just covered for a while.
  for (int i = 0; i < 70; ++i) Frame();
  EXPECT_EQ(image.alpha(), 0.5f);

  engine::FadeAlpha(image, 1, 0.2f);
  e.time().SetTimeScale(0);
  // Longer than the whole 12-frame fade, so a fade running on real time would have finished here.
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_EQ(image.alpha(), 0.5f) << "frozen with game time";
  e.time().SetTimeScale(1);
  // The full 12 frames are still needed, as none of the frozen ones counted.
  for (int i = 0; i < 12; ++i) Frame();
  EXPECT_EQ(image.alpha(), 1);

  engine::FadeAlpha(image, 0.5f, 0.2f);
  engine::SetAlphaNow(image, 0.25f);
  for (int i = 0; i < 12; ++i) Frame();
  EXPECT_EQ(image.alpha(), 0.25f) << "setting at once stops the fade";

  // A fade whose widget goes away stops with it.
  engine::FadeAlpha(image, 1, 0.2f);
  e.Destroy(w);
  for (int i = 0; i < 12; ++i) Frame();
  // No tween may outlive its widget, as it would go on writing to an image that no longer exists.
  EXPECT_EQ(e.tweens().ActiveCount(), 0);
}

}  // namespace
