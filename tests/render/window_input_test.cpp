// The window's input path without a window: SDL's coordinates to the engine's screen pixels on
// a high-DPI display, and mouse and touch events to one primary pointer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "input/Guzik.h"
#include "platform/Engine.h"
#include "platform/backends/sdl/PointerMapping.h"
#include "platform/backends/sdl/PointerTracker.h"
#include "platform/render/Camera.h"
#if CUBEPRESS_HAVE_WINDOW
#include <filesystem>
#include <fstream>
#include <sstream>

#include "content/art/ArtIcon.h"
#include "platform/backends/sdl/SdlWindow.h"
#endif

namespace {

using engine::Input;
using engine::PointerTracker;
using engine::Vector2;

// A window of 480 x 270 points whose drawable is twice as large (a 2x scale factor).
constexpr int kWindowW = 480, kWindowH = 270, kScale = 2;
constexpr int kDrawW = kWindowW * kScale, kDrawH = kWindowH * kScale;

TEST(PointerMapping, WindowPointsBecomeDrawablePixelsFromTheBottomLeft) {
  struct Case {
    Vector2 window;
    Vector2 pixel;
  };
  const Case cases[] = {
      {{0, 0}, {0, kDrawH}},                // top-left corner
      {{kWindowW, kWindowH}, {kDrawW, 0}},  // bottom-right corner
      {{120, 30}, {240, kDrawH - 60}},      // scaled, y flipped
      {{kWindowW / 2.0f, kWindowH / 2.0f}, {kDrawW / 2.0f, kDrawH / 2.0f}},
  };
  for (const Case& c : cases) {
    Vector2 p = engine::WindowToDrawablePixel(c.window, kWindowW, kWindowH, kDrawW, kDrawH);
    EXPECT_FLOAT_EQ(p.x, c.pixel.x) << c.window.x << "," << c.window.y;
    EXPECT_FLOAT_EQ(p.y, c.pixel.y) << c.window.x << "," << c.window.y;
  }
  // Fingers come as fractions of the window.
  Vector2 f = engine::TouchToDrawablePixel({0.25f, 0.25f}, kDrawW, kDrawH);
  EXPECT_FLOAT_EQ(f.x, kDrawW * 0.25f);
  EXPECT_FLOAT_EQ(f.y, kDrawH * 0.75f);
  // A minimised window (zero size) maps to the origin instead of dividing by zero.
  Vector2 z = engine::WindowToDrawablePixel({10, 10}, 0, 0, 0, 0);
  EXPECT_EQ(z, Vector2(0, 0));
}

// One frame's pointer as the engine sees it.
struct Frame {
  bool down, up, held;
};

std::vector<Frame> Frames(PointerTracker& t, int n) {
  std::vector<Frame> out;
  Input in;
  for (int i = 0; i < n; ++i) {
    t.ApplyTo(in);
    out.push_back({in.pointerDown, in.pointerUp, in.pointerHeld});
  }
  return out;
}

int Presses(const std::vector<Frame>& frames) {
  int n = 0;
  for (const Frame& f : frames) n += f.down ? 1 : 0;
  return n;
}

TEST(PointerTracker, OneTouchIsOnePress) {
  PointerTracker t;
  // A finger, and the mouse events the system makes from it.
  t.FingerDown(7, {10, 10});
  t.MouseButton(true, {10, 10}, true);
  t.MouseButton(false, {10, 10}, true);
  t.FingerUp(7, {10, 10});
  std::vector<Frame> f = Frames(t, 3);
  EXPECT_EQ(Presses(f), 1);
  EXPECT_TRUE(f[0].down && f[0].held);
  EXPECT_TRUE(f[1].up && !f[1].held);
  EXPECT_FALSE(f[2].down || f[2].up);
}

TEST(PointerTracker, AClickWithinOneFrameStillShowsItsPressThenItsRelease) {
  PointerTracker t;
  t.MouseButton(true, {5, 6}, false);
  t.MouseButton(false, {5, 6}, false);
  std::vector<Frame> f = Frames(t, 2);
  EXPECT_TRUE(f[0].down && !f[0].up);
  EXPECT_TRUE(f[1].up && !f[1].down);
}

TEST(PointerTracker, OnlyTheFirstFingerIsThePointer) {
  PointerTracker t;
  t.FingerDown(1, {10, 10});
  t.FingerDown(2, {300, 300});  // a second finger: ignored
  t.FingerMotion(2, {310, 310});
  t.FingerUp(2, {310, 310});
  Input in;
  t.ApplyTo(in);
  EXPECT_TRUE(in.pointerDown);
  EXPECT_EQ(in.pointerPosition, Vector2(10, 10));
  t.ApplyTo(in);
  EXPECT_FALSE(in.pointerUp) << "the second finger's release let go of the first";
  EXPECT_TRUE(in.pointerHeld);
  // The mouse cannot press while a finger holds the pointer.
  t.MouseButton(true, {50, 50}, false);
  t.FingerUp(1, {12, 12});
  std::vector<Frame> f = Frames(t, 3);
  EXPECT_EQ(Presses(f), 0);
  EXPECT_TRUE(f[0].up);
}

TEST(PointerTracker, AKeyLastsOneFrame) {
  PointerTracker t;
  t.KeyPressed(engine::Key::Escape);
  Input in;
  t.ApplyTo(in);
  EXPECT_TRUE(in.KeyDown(engine::Key::Escape));
  t.ApplyTo(in);
  EXPECT_FALSE(in.KeyDown(engine::Key::Escape));
}

// A tap through the window's input path on a 2x display reaches the button drawn under it.
class HighDpiPicking : public ::testing::Test {
 protected:
  void SetUp() override {
    app::RunnerOptions options;
    options.levelFile = std::string(CUBEPRESS_TEST_DIR) + "/render/render-test.json";
    // The engine's screen is the drawable, as the window game sets it.
    options.screenWidth = kDrawW;
    options.screenHeight = kDrawH;
    runner_ = std::make_unique<app::HeadlessRunner>(options);
    std::string error;
    ASSERT_TRUE(runner_->Start(&error)) << error;
    runner_->Frames(30);
    ASSERT_TRUE(runner_->Settle());
    runner_->engine().inputHook = [this] { tracker_.ApplyTo(runner_->engine().input()); };
  }

  // Clicks at a window point (origin top-left, in points), as SDL reports the mouse.
  void ClickAtWindowPoint(Vector2 windowPoint) {
    Vector2 pixel = engine::WindowToDrawablePixel(windowPoint, kWindowW, kWindowH, kDrawW, kDrawH);
    tracker_.MouseButton(true, pixel, false);
    runner_->Frame();
    tracker_.MouseButton(false, pixel, false);
    runner_->Frame();
  }

  // Where the button's centre is on the window, worked out the way the display does: the
  // projected drawable pixel divided by the scale factor, y from the top.
  Vector2 WindowPointOf(const std::string& name) {
    engine::GameObject* o = runner_->FindObject(name);
    engine::Camera* cam = nullptr;
    for (engine::Camera* c : runner_->engine().FindObjectsOfType<engine::Camera>())
      if (c->enabled && !cam) cam = c;
    EXPECT_TRUE(o && cam);
    if (!o || !cam) return {};
    engine::Vector3 p = cam->WorldToScreenPoint(o->transform().position());
    return {p.x / kScale, (kDrawH - p.y) / kScale};
  }

  bool Pressed(const std::string& name) { return runner_->FindObject(name)->GetComponent<Guzik>()->IsPressed(); }

  std::unique_ptr<app::HeadlessRunner> runner_;
  PointerTracker tracker_;
};

TEST_F(HighDpiPicking, ATapAtAButtonsCentreOnATwiceScaledDisplayPressesIt) {
  // Two triangle buttons of one group: a press of one leaves the other as it was.
  ASSERT_FALSE(Pressed("Pressed"));
  ClickAtWindowPoint(WindowPointOf("Pressed"));
  EXPECT_TRUE(Pressed("Pressed"));
  EXPECT_FALSE(Pressed("Released"));
}

TEST_F(HighDpiPicking, WindowPointsTakenAsPixelsWouldMissTheButton) {
  // The fault the conversion prevents: the window point used as a drawable pixel lands in
  // the lower-left quarter of the screen, away from every button.
  Vector2 w = WindowPointOf("Pressed");
  tracker_.MouseButton(true, {w.x, kWindowH - w.y}, false);
  runner_->Frame();
  tracker_.MouseButton(false, {w.x, kWindowH - w.y}, false);
  runner_->Frame();
  EXPECT_FALSE(Pressed("Pressed"));
}

#if CUBEPRESS_HAVE_WINDOW
// A visible window keeps being drawn while another has the focus, at a lower rate; a hidden or
// minimised one is not drawn.
TEST(WindowDrawing, UnfocusedWindowsAreDrawnThrottledAndHiddenOnesNot) {
  const struct {
    bool shown, minimized, pixels, focused, exposed;
    double since;
    bool draw;
  } cases[] = {
      {true, false, true, true, false, 0.0, true},
      {true, false, true, false, false, 1.0 / 60, false},
      {true, false, true, false, false, 3.0 / 60, true},
      {true, false, true, false, true, 0.0, true},
      {false, false, true, true, true, 10, false},
      {true, true, true, true, true, 10, false},
      {true, false, false, true, true, 10, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(engine::ShouldDrawFrame(c.shown, c.minimized, c.pixels, c.focused, c.exposed, c.since), c.draw)
        << c.shown << c.minimized << c.pixels << c.focused << c.exposed << " " << c.since;
  // Paced at 60 Hz, an unfocused window is drawn on every third frame.
  int drawn = 0;
  double since = 0;
  for (int frame = 0; frame < 60; ++frame) {
    since += 1.0 / 60;
    if (engine::ShouldDrawFrame(true, false, true, false, false, since)) {
      ++drawn;
      since = 0;
    }
  }
  EXPECT_EQ(drawn, 20);
}

// Docks match the window to the desktop entry by its class (X11) or its app id (Wayland).
TEST(WindowDrawing, TheDesktopEntryNamesTheWindowsClassAndTheIconIsDrawn) {
  const std::filesystem::path entry =
      std::filesystem::path(CUBEPRESS_SOURCE_DIR) / "data" / (std::string(engine::kWaylandAppId) + ".desktop");
  std::ifstream in(entry);
  ASSERT_TRUE(in) << entry;
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("\nStartupWMClass=" + std::string(engine::kWindowClass) + "\n"), std::string::npos);
  const engine::Image icon = art::PaintGameIcon(64);
  ASSERT_EQ(icon.width, 64);
  EXPECT_EQ(icon.Alpha(0, 0), 0) << "rounded corners";
  EXPECT_EQ(icon.Alpha(32, 32), 255);
}
#endif

}  // namespace
