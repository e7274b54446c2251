// The overlay stays clear of the play area: on every shipped level and at every screen shape, no
// widget that catches the pointer (hidden ones included) covers any part of the level a tap
// could be meant for.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "core/LayersAndTags.h"
#include "core/PrefsConfig.h"
#include "level/Camera_Manager.h"
#include "platform/physics/BoxCollider.h"
#include "ui/overlay_fixture.h"

namespace {

using uitest::OverlayTest;

// The level node floats this far up and down once it has arrived.
constexpr float kFloatHeight = 0.15f;

struct ScreenShape {
  const char* name;
  int width, height;
  friend void PrintTo(const ScreenShape& s, std::ostream* out) { *out << s.width << "x" << s.height; }
};

class OverlayLayoutTest : public OverlayTest, public ::testing::WithParamInterface<ScreenShape> {
 protected:
  // The screen rectangle around every collider of the level that a tap may be aimed at.
  std::vector<std::pair<std::string, engine::Rect>> PlayArea() {
    std::vector<std::pair<std::string, engine::Rect>> out;
    engine::Camera* cam = Camera_Manager::Get()->GetActiveCamera();
    for (engine::GameObject* o : e().activeScene().ObjectsInHierarchyOrder()) {
      // Inactive objects cannot be tapped, and those tagged as touch detectors are left out of the
      // play area, so a widget may lie over them.
      if (!o->activeInHierarchy() || o->CompareTag(LayersAndTags::Tag::TOUCH_DETECTOR)) continue;
      for (engine::BoxCollider* collider : o->GetComponents<engine::BoxCollider>()) {
        if (!collider->enabled) continue;
        engine::OrientedBox box = collider->WorldBox();
        // Starts inside out, so the first projected corner sets all four bounds.
        float lo[2] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
        float hi[2] = {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
        // Each bit of the corner number picks a side on one axis: 5 is binary 101, so plus on axis
        // 0, minus on axis 1, plus on axis 2. With the two lifts that makes 16 points for a box,
        // covering both ends of the float.
        for (int corner = 0; corner < 8; ++corner)
          for (float lift : {-kFloatHeight, kFloatHeight}) {
            engine::Vector3 p = box.center + engine::Vector3{0, lift, 0};
            for (int axis = 0; axis < 3; ++axis)
              p += box.axes[axis] * (box.halfExtents[axis] * ((corner >> axis) & 1 ? 1.0f : -1.0f));
            engine::Vector3 s = cam->WorldToScreenPoint(p);
            lo[0] = std::min(lo[0], s.x), lo[1] = std::min(lo[1], s.y);
            hi[0] = std::max(hi[0], s.x), hi[1] = std::max(hi[1], s.y);
          }
        // The rectangle takes a corner and a size, not two corners, hence the subtractions.
        out.emplace_back(o->name(), engine::Rect{lo[0], lo[1], hi[0] - lo[0], hi[1] - lo[1]});
      }
    }
    return out;
  }
};

TEST_P(OverlayLayoutTest, NoPointerTargetCoversALevel) {
  const ScreenShape& shape = GetParam();
  // This first launch only serves to read the scene count; the loop launches again for each level.
  Launch(0, shape.width, shape.height);
  const int scenes = e().sceneCountInBuildSettings();
  ASSERT_GE(scenes, 2);
  // Levels start at build index 1; scene 0 is not checked, which is why at least two scenes are
  // required above.
  for (int level = 1; level < scenes; ++level) {
    Launch(0, shape.width, shape.height);
    // Set after the launch and before Arrive, so that the arrival lands on this level; the index
    // check below catches it if it lands elsewhere.
    e().prefs().SetInt(PrefsConfig::LAST_LEVEL, level);
    Arrive();
    ASSERT_EQ(e().activeSceneBuildIndex(), level);
    std::vector<std::pair<std::string, engine::Rect>> area = PlayArea();
    // With an empty area the overlap loop would have nothing to compare and the level would pass
    // unchecked.
    ASSERT_FALSE(area.empty()) << "level " << level << " has nothing to tap";
    const engine::Rect screen{0, 0, static_cast<float>(shape.width), static_cast<float>(shape.height)};
    for (const engine::UiDrawItem& item : e().service<engine::UiSystem>().DrawList()) {
      // A graphic that does not catch the pointer cannot swallow a tap, so it may cover the level.
      if (!item.graphic->raycastTarget) continue;
      const std::string widget = item.graphic->transform().parent()->gameObject().name();
      // Two opposite corners on the screen mean the whole rectangle is on it.
      EXPECT_TRUE(screen.Contains(item.rect.min()) && screen.Contains(item.rect.max()))
          << widget << " leaves the screen";
      for (const auto& [name, rect] : area)
        EXPECT_FALSE(item.rect.Overlaps(rect)) << widget << " covers \"" << name << "\" of level " << level;
    }
  }
}

// The last argument names each test after its shape, such as PhonePortrait; gtest wants these
// names unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Screens, OverlayLayoutTest,
                         ::testing::Values(ScreenShape{"Wide16x9", 1920, 1080}, ScreenShape{"UltraWide", 2560, 1080},
                                           ScreenShape{"Classic4x3", 1024, 768}, ScreenShape{"Laptop16x10", 1280, 800},
                                           ScreenShape{"PhonePortrait", 1080, 2340},
                                           ScreenShape{"PhoneLandscape", 2340, 1080}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
