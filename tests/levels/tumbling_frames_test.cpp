// The face table of tumbling cubes is made of rotations in the cube's parent's axes: UP, DOWN and
// RIGHT are the faces with normals along the parent's -X, -Y and -Z. A cube whose up is not the
// normal of the face it names would take a wrong face after its first edge roll; every level with
// tumbling cubes is checked here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "level/ParScript.h"
#include "levels/shipped_levels.h"
#include "mechanics/tumbling/TumblingCube.h"
#include "platform/Engine.h"
#include "platform/scene/GameObject.h"

namespace {

using engine::Vector3;

// The cube's up in the frame, for each face with edge rolls.
bool FaceNormal(Directions face, Vector3* normal) {
  switch (face) {
    case Directions::UP: *normal = {-1, 0, 0}; return true;
    case Directions::DOWN: *normal = {0, -1, 0}; return true;
    case Directions::RIGHT: *normal = {0, 0, -1}; return true;
    default: return false;
  }
}

int CheckLevel(const std::string& file) {
  SCOPED_TRACE(file);
  app::RunnerOptions options;
  options.levelFile = file;
  app::HeadlessRunner runner(options);
  std::string error;
  EXPECT_TRUE(runner.Start(&error)) << error;
  EXPECT_TRUE(runner.Settle());
  int cubes = 0;
  for (TumblingCube* c : runner.engine().FindObjectsOfType<TumblingCube>()) {
    ++cubes;
    const std::string& name = c->gameObject().name();
    EXPECT_NE(c->gameObject().GetComponentInParent<ParScript>(), nullptr) << name << " is not inside an assembly";
    Vector3 normal;
    if (!FaceNormal(c->whereAreWe, &normal)) continue;
    EXPECT_LT(Vector3::Distance(c->transform().localRotation() * Vector3::Up(), normal), 1e-3f)
        << name << " does not stand on the face its whereAreWe names, in its parent's axes";
  }
  return cubes;
}

TEST(TumblingFrames, EveryTumblingCubeStandsInTheFrameTheFaceTableFits) {
  int cubes = CheckLevel(std::string(CUBEPRESS_SOURCE_DIR) + "/tests/levels/tumbling.json");
  EXPECT_EQ(cubes, 3) << "the test level's cubes are checked too";
  for (const std::string& scene : shipped::BuildScenes())
    if (shipped::ReadText(shipped::LevelsDir() / scene).find("TumblingCube") != std::string::npos)
      CheckLevel((shipped::LevelsDir() / scene).string());
}

}  // namespace
