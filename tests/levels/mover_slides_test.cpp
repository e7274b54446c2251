// A slide does not look at what lies in its way, so a shipped level whose mover would push its
// part into another box must be caught here, before a player sees boxes sink into each other.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "core/LayersAndTags.h"
#include "features/blackwhite/BoxScript.h"
#include "levels/shipped_levels.h"
#include "mechanics/mover/MoverButton.h"
#include "platform/Engine.h"
#include "platform/scene/GameObject.h"

namespace {

using engine::Transform;
using engine::Vector3;

bool IsUnder(const Transform& t, const Transform& root) {
  for (const Transform* p = &t; p; p = p->parent())
    if (p == &root) return true;
  return false;
}

// Unit boxes on one grid (in whatever world rotation the assembly floats) overlap exactly when
// their centres are nearer than a unit; boxes side by side are a unit apart.
bool Overlap(Vector3 a, Vector3 b) { return Vector3::Distance(a, b) < 1 - 1e-3f; }

TEST(MoverSlides, NoShippedSlideEndsInsideAnotherBox) {
  int movers = 0;
  for (const std::string& scene : shipped::BuildScenes()) {
    if (shipped::ReadText(shipped::LevelsDir() / scene).find("MoverButton") == std::string::npos) continue;
    SCOPED_TRACE(scene);
    app::RunnerOptions options;
    options.levelFile = (shipped::LevelsDir() / scene).string();
    app::HeadlessRunner runner(options);
    std::string error;
    ASSERT_TRUE(runner.Start(&error)) << error;
    ASSERT_TRUE(runner.Settle());
    engine::Engine& e = runner.engine();
    std::vector<engine::GameObject*> boxes;
    for (BoxScript* b : e.FindObjectsOfType<BoxScript>())
      if (b->gameObject().CompareTag(LayersAndTags::Tag::BOX)) boxes.push_back(&b->gameObject());
    for (MoverButton* m : e.FindObjectsOfType<MoverButton>()) {
      ++movers;
      Transform* part = m->Part();
      ASSERT_NE(part, nullptr) << m->gameObject().name() << " has no part to slide";
      // The next tap slides against the last slide's sign; the part rests at both ends in turn.
      const Vector3 slide = m->transform().forward() * (m->moveStep * -m->direction);
      for (engine::GameObject* moving : boxes) {
        if (!IsUnder(moving->transform(), *part)) continue;
        for (Vector3 at : {moving->transform().position(), moving->transform().position() + slide}) {
          for (engine::GameObject* other : boxes) {
            if (IsUnder(other->transform(), *part)) continue;
            EXPECT_FALSE(Overlap(at, other->transform().position()))
                << m->gameObject().name() << " puts " << moving->name() << " inside " << other->name();
          }
        }
      }
    }
  }
  EXPECT_GT(movers, 0) << "the build has mover levels";
}

}  // namespace
