// The face table of tumbling cubes is made of rotations in the cube's parent's axes: UP, DOWN and
// RIGHT are the faces with normals along the parent's -X, -Y and -Z. A cube whose up is not the
// normal of the face it names would take a wrong face at its first edge roll, so the level check
// refuses it, naming the cube and the axis it needs. Every shipped and test level goes through
// the same check in the loader tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../platform/services_temp_dir.h"
#include "content/ContentLoader.h"

namespace {

class TumblingFrames : public TempDirTest {
 protected:
  // A level with one cube, "Roller", under a frame turned as the shipped levels turn it.
  std::string Level(const std::string& rotation, const std::string& face) {
    std::string components = face.empty() ? "" : R"(, "components": {"TumblingCube": {"whereAreWe": ")" + face + "\"}}";
    std::string file = (std::filesystem::path(dir_) / "level.json").string();
    WriteFile(file, R"({"objects": [{"name": "Par", "assembly": true, "children": [
                         {"name": "Frame", "rotation": [0, 0, 180], "children": [
                           {"prefab": "Prefabs/TumblingCube", "name": "Roller", "rotation": )" +
                        rotation + components + "}]}]}]}");
    return file;
  }
};

TEST_F(TumblingFrames, ACubeWhoseUpIsNotItsFacesNormalInItsParentsAxesIsRefused) {
  const struct {
    const char* name;
    const char* rotation;
    const char* face;  // "" leaves the default, UP
    const char* refusal;  // the axis the message asks for, or null when the cube is fine
  } cases[] = {
      {"up along -X on UP", "[0, 180, -90]", "", nullptr},
      {"turned on UP", "[-90, 0, 90]", "UP", nullptr},
      {"up along -Y on DOWN", "[0, 0, 180]", "DOWN", nullptr},
      {"up along -Z on RIGHT", "[-90, 0, 0]", "RIGHT", nullptr},
      {"LEFT has no edge rolls", "[0, 0, 0]", "LEFT", nullptr},
      {"unturned on UP", "[0, 0, 0]", "", "parent's -X"},
      {"on UP standing as on DOWN", "[0, 0, 180]", "UP", "parent's -X"},
      {"on DOWN standing as on UP", "[0, 180, -90]", "DOWN", "parent's -Y"},
      {"on RIGHT upside down", "[90, 0, 0]", "RIGHT", "parent's -Z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const bool ok = content::CheckLevelFile(Level(c.rotation, c.face), &error);
    if (!c.refusal) {
      EXPECT_TRUE(ok) << error;
      continue;
    }
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find("/objects/0/children/0/children/0"), std::string::npos) << error;
    EXPECT_NE(error.find("\"Roller\""), std::string::npos) << error;
    EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
  }
}

}  // namespace
