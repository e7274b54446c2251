// Level files: strict errors, the tree they build, face placement, prefabs, all or nothing.
#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "content/ContentError.h"
#include "content/ContentLoader.h"
#include "content/EdgeNodes.h"
#include "content/FacePlacement.h"
#include "content/ResourcePath.h"
#include "content/SceneBuilder.h"
#include "content/registry/RegisterAll.h"
#include "core/MathHelper.h"
#include "core/VectorKeeper.h"
#include "features/blackwhite/BoxScript.h"
#include "platform/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Ease.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Vector3;

// A field of this type starts as SHAPE, so a test that writes "ORDER" and reads ORDER back knows
// the value came from the file.
enum class TestKind { SHAPE = 0, ORDER = 1 };

// Stands in for the button: one member of every kind a field can have.
class TestGuzik : public engine::Component {
 public:
  // pressed, count, speed and kind start at values that differ from what kGoodLevel and the button
  // template write (true, 7, 3 and ORDER), so a field the loader skipped shows up as a failed
  // comparison.
  bool pressed = false;
  int count = 0;
  float speed = 0;
  std::string label;
  TestKind kind = TestKind::SHAPE;
  Vector3 localUp;
  engine::Color tint;
  // elements, target and camera are all written as "@id" strings but hold different things: a
  // Transform pointer, an object handle and a component pointer. Together they make the loader
  // turn one kind of reference into whatever the field's type needs.
  engine::Transform* elements = nullptr;
  engine::Handle<GameObject> target;
  engine::Camera* camera = nullptr;
  std::vector<engine::Handle<GameObject>> others;
  std::string mesh;
  engine::Ease ease = engine::Ease::Linear;
};

// Stands in for the arrow feature's edge node.
class TestEdgeNode : public engine::Component {};

// The registry is built once, on the first call, and lives until the program ends. The tests and
// TestLibrary share this one object, so nothing may change it after it is built.
const content::ComponentRegistry& TestRegistry() {
  static const content::ComponentRegistry registry = [] {
    content::ComponentRegistry r;
    content::RegisterEngineComponents(r);
    // These strings are what a level file must spell exactly. "SHAEP" in the bad cases is refused
    // and answered with the nearest one, "SHAPE".
    r.Enum<TestKind>({{"SHAPE", TestKind::SHAPE}, {"ORDER", TestKind::ORDER}});
    // The first argument of each call is the key used in JSON, and the member pointer says where
    // the value goes. "doubleSpeed" has no member of its own: its setter writes twice the value
    // into speed, so 1.5 in a file gives a speed of 3.
    r.Register<TestGuzik>("Guzik")
        .Field("pressed", &TestGuzik::pressed)
        .Field("count", &TestGuzik::count)
        .Field("speed", &TestGuzik::speed)
        .Field("label", &TestGuzik::label)
        .Field("kind", &TestGuzik::kind)
        .Field("localUp", &TestGuzik::localUp)
        .Field("tint", &TestGuzik::tint)
        .Field("elements", &TestGuzik::elements)
        .Field("target", &TestGuzik::target)
        .Field("camera", &TestGuzik::camera)
        .Field("others", &TestGuzik::others)
        .Resource("mesh", &TestGuzik::mesh, content::ResourceKind::Mesh)
        .Field("ease", &TestGuzik::ease)
        .Setter<float>("doubleSpeed", [](TestGuzik& g, const float& v) { g.speed = 2 * v; });
    // The edge node tests expect a TestEdgeNode on the nodes the loader generates, although no
    // level text names that component. Registering it under this name is what links the two.
    r.Register<TestEdgeNode>("EdgeDetectorNode");
    return r;
  }();
  return registry;
}

// Each entry holds the resource name, the path shown in error messages and the JSON text. The list
// is returned by value, so the test of self-containing templates can add files to its own copy
// without touching the shared library.
std::vector<content::AssetFile> TestAssetFiles() {
  return {
      {"Prefabs/Box.json", "assets/Prefabs/Box.json", R"({"name": "Box", "tag": "Box"})"},
      // The button refers to its own child: each instance must get its own.
      {"Prefabs/Button.json", "assets/Prefabs/Button.json",
       R"({"name": "Guzik", "id": "self", "tag": "Guzik", "scale": [0.35, 0.5, 0.5],
           "components": {"Guzik": {"elements": "@self/ButtonElements", "label": "template", "count": 7}},
           "children": [{"name": "ButtonElements"}, {"name": "PressedSprite"}]})"},
      {"Prefabs/LevelBase.json", "assets/Prefabs/LevelBase.json",
       R"({"objects": [{"name": "Main Camera", "id": "camera", "tag": "Cam_1", "position": [0, 0, -20],
                        "components": {"Camera": {"orthographicSize": 5}}}]})"},
  };
}

// The static keeps the library alive for the whole run, so the reference returned here and
// template pointers taken from it stay valid across tests. Since tests share it, a build that
// altered a template would leak into later tests.
const content::AssetLibrary& TestLibrary() {
  static const auto library = content::BuildAssetLibrary(TestAssetFiles(), TestRegistry());
  return *library;
}

// Rounds each component to one decimal, so a direction such as (0, -0.7071, -0.7071) can be
// compared with the short literal (0, -0.7, -0.7).
Vector3 Rounded(Vector3 v) { return {MathHelper::Round(v.x, 1), MathHelper::Round(v.y, 1), MathHelper::Round(v.z, 1)}; }

// Gives each test an empty folder of its own and helpers to put files there. Expected messages are
// built from dir_, because the loader starts its errors with the path of the file.
class LoaderTest : public ::testing::Test {
 protected:
  // The folder name joins the process id and the test name, for example
  // "loader_1234_OnlyRegularFilesAreRead", so two tests of one run do not share files either.
  void SetUp() override {
    // The process id keeps runs from other checkouts on the same machine out of each other's way.
    dir_ = fs::path(::testing::TempDir()) /
           ("loader_" + std::to_string(getpid()) + "_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Process ids are reused, and a run that was killed never reaches TearDown, so a folder of
    // this name may already hold old files. Removing a path that does not exist is not an error.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  // GoogleTest calls this even when an ASSERT ended the test body early, so failed tests do not
  // leave their folder behind.
  void TearDown() override { fs::remove_all(dir_); }

  // Creates the parent folders as needed, so a name like "levels/bad.json" works, and replaces a
  // file that is already there. Returns the full path, in the form the loader is given and repeats
  // in its messages.
  std::string Write(const std::string& name, const std::string& text) {
    fs::path p = dir_ / name;
    fs::create_directories(p.parent_path());
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // caller can read the file. Binary mode keeps the bytes as given, which matters for messages
    // that quote a column.
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }

  // Parses a level through a file, with the test registry and assets.
  std::optional<content::SceneDesc> Parse(const std::string& text, std::string* error,
                                          content::SceneKind kind = content::SceneKind::Level) {
    // The text goes to "level.json" on each call, overwriting the one before. That fixed name lets
    // a test predict the path at the start of the message.
    return content::ParseSceneFile(Write("level.json", text), kind, TestRegistry(), TestLibrary(), error);
  }

  fs::path dir_;
};

// Holds plain pointers, so a text put together at run time must outlive the table. The deep
// nesting case points into two static strings for that reason.
struct BadCase {
  const char* what;
  const char* text;
  const char* message;  // after "FILE: "
};

// Checks the whole message of one mistake per file: the JSON pointer to the place, what was
// expected, what was found and, where a known name is close, a suggestion.
TEST_F(LoaderTest, BadFilesGiveOneExactMessage) {
  // The outer object is level 1 and the first array is level 2, so the 64th of these 70 arrays is
  // level 65, the first one refused.
  static const std::string deep = "{\"objects\": " + std::string(70, '[') + std::string(70, ']') + "}";
  // A 65th level is refused; the pointer names where it starts.
  static std::string deepMessage = "/objects";
  // The string is static and would grow again if the test were repeated in one process, so it is
  // completed only while it still has its starting value. "/objects" names the array at level 2,
  // and 63 steps of "/0" lead down to level 65.
  if (deepMessage == "/objects") {
    for (int i = 0; i < 63; ++i) deepMessage += "/0";
    deepMessage += ": expected at most 64 levels of nesting, found more";
  }
  // Columns count from 1: in the first text the stray '}' is character 27. Pointers count array
  // items from 0, so the middle coordinate of a box is "/box/1". Each text should hold a single
  // mistake, since only one message is compared.
  const BadCase cases[] = {
      {"bad JSON", R"({"objects": [{"name": "a",}]})",
       "/objects/0: invalid JSON at line 1, column 27: syntax error while parsing object key - unexpected '}'; "
       "expected string literal"},
      {"bad literal inside a value", "{\"objects\": [{\"active\": tru}]}",
       "/objects/0/active: invalid JSON at line 1, column 28: syntax error while parsing value - invalid literal; "
       "last read: '\"active\": tru}'"},
      {"deep nesting", deep.c_str(),
       deepMessage.c_str()},
      {"empty file", "", "invalid JSON at line 1, column 1: syntax error while parsing value - unexpected end of input; "
                         "expected '[', '{', or a literal"},
      {"not an object at the top", "[]", "expected a JSON object at the top, found an array of 0 items"},
      {"duplicate key", R"({"objects": [], "objects": []})", "/objects: duplicate key \"objects\""},
      {"control character in a key", R"({"objects": [], "a\nb": 1})",
       "/a\\x0ab: unknown key \"a\\x0ab\" in a level"},
      {"missing objects", R"({"comment": "x"})", "missing key \"objects\" (an array of objects)"},
      {"wrong type", R"({"objects": [{"name": 5}]})", "/objects/0/name: expected a name, found the number 5"},
      {"vector of two", R"({"objects": [{"position": [1, 2]}]})",
       "/objects/0/position: expected an array of three numbers, found an array of 2 items"},
      {"unknown key", R"({"objects": [{"chidren": []}]})",
       "/objects/0/chidren: unknown key \"chidren\" in an object (did you mean \"children\"?)"},
      {"unknown component", R"({"objects": [{"components": {"Guzk": {}}}]})",
       "/objects/0/components/Guzk: unknown component \"Guzk\" (did you mean \"Guzik\"?)"},
      {"unknown field", R"({"objects": [{"components": {"Guzik": {"presed": true}}}]})",
       "/objects/0/components/Guzik/presed: unknown field \"presed\" of component \"Guzik\" (did you mean \"pressed\"?)"},
      {"bool field given a string", R"({"objects": [{"components": {"Guzik": {"pressed": "yes"}}}]})",
       "/objects/0/components/Guzik/pressed: expected true or false, found the string \"yes\""},
      {"int field given a fraction", R"({"objects": [{"components": {"Guzik": {"count": 1.5}}}]})",
       "/objects/0/components/Guzik/count: expected an integer, found the number 1.5"},
      {"int field too large", R"({"objects": [{"components": {"Guzik": {"count": 3000000000}}}]})",
       "/objects/0/components/Guzik/count: expected an integer, found the number 3000000000"},
      {"float beyond a float", R"({"objects": [{"components": {"Guzik": {"speed": 1e300}}}]})",
       "/objects/0/components/Guzik/speed: expected a number that fits a float, found the number 1e+300"},
      {"unknown enumeration value", R"({"objects": [{"components": {"Guzik": {"kind": "SHAEP"}}}]})",
       "/objects/0/components/Guzik/kind: unknown value \"SHAEP\" of field \"kind\" (did you mean \"SHAPE\"?)"},
      {"unknown ease", R"({"objects": [{"components": {"Guzik": {"ease": "InOutBak"}}}]})",
       "/objects/0/components/Guzik/ease: unknown value \"InOutBak\" of field \"ease\" (did you mean \"InOutBack\"?)"},
      {"ease not a name", R"({"objects": [{"components": {"Guzik": {"ease": 3}}}]})",
       "/objects/0/components/Guzik/ease: expected the name of a value, found the number 3"},
      {"bad colour", R"({"objects": [{"components": {"Guzik": {"tint": "#12345"}}}]})",
       "/objects/0/components/Guzik/tint: expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found the string \"#12345\""},
      {"unknown mesh", R"({"objects": [{"components": {"Guzik": {"mesh": "boxround 1"}}}]})",
       "/objects/0/components/Guzik/mesh: unknown mesh \"boxround 1\" (did you mean \"boxRound 1\"?)"},
      {"bad reference id", R"({"objects": [{"id": "guzik1"}, {"components": {"Guzik": {"target": "@guzik2"}}}]})",
       "/objects/1/components/Guzik/target: no object has the id \"guzik2\" (did you mean \"guzik1\"?)"},
      {"reference without @", R"({"objects": [{"components": {"Guzik": {"target": "guzik1"}}}]})",
       "/objects/0/components/Guzik/target: expected a reference \"@id\" or \"@id/child/path\", found the string "
       "\"guzik1\""},
      {"reference to a missing child", R"({"objects": [{"id": "a"}, {"components": {"Guzik": {"target": "@a/Nope"}}}]})",
       "/objects/1/components/Guzik/target: object \"@a\" has no child \"Nope\" under \"GameObject\""},
      {"reference to an object without the component",
       R"({"objects": [{"id": "b", "components": {"Guzik": {}}}, {"components": {"Guzik": {"camera": "@b"}}}]})",
       "/objects/1/components/Guzik/camera: expected a reference to an object with a component that field \"camera\" "
       "accepts, found \"@b\" with components: Guzik"},
      {"null inside a list", R"({"objects": [{"components": {"Guzik": {"others": [null]}}}]})",
       "/objects/0/components/Guzik/others/0: expected a reference \"@id\", found null"},
      {"duplicate id", R"({"objects": [{"id": "a"}, {"children": [{"id": "a"}]}]})",
       "/objects/1/children/0/id: duplicate id \"a\" (first used by the object at /objects/0)"},
      {"id used by the level base", R"({"objects": [{"id": "camera"}]})",
       "/objects/0/id: duplicate id \"camera\" (first used by the object at assets/Prefabs/LevelBase.json: /objects/0)"},
      {"bad face name", R"({"objects": [{"box": [0, 0, 0], "children": [{"face": "rigth"}]}]})",
       "/objects/0/children/0/face: unknown face \"rigth\" (did you mean \"right\"?)"},
      {"turn not a quarter", R"({"objects": [{"face": "left", "turn": 45}]})",
       "/objects/0/turn: expected a turn of 0, 90, 180 or 270, found the number 45"},
      {"turn without face", R"({"objects": [{"turn": 90}]})", "/objects/0/turn: \"turn\" needs \"face\""},
      {"edge nodes not a flag", R"({"objects": [{"edgeNodes": "yes"}]})",
       "/objects/0/edgeNodes: expected true or false, found the string \"yes\""},
      {"mount without face", R"({"objects": [{"mount": "up"}]})", "/objects/0/mount: \"mount\" needs \"face\""},
      {"unknown mount", R"({"objects": [{"face": "left", "mount": "upp"}]})",
       "/objects/0/mount: unknown mount \"upp\" (did you mean \"up\"?)"},
      {"mount with rotation", R"({"objects": [{"face": "left", "mount": "up", "rotation": [0, 90, 0]}]})",
       "/objects/0/rotation: \"face\" sets the rotation; use \"turn\" to turn within the face"},
      {"face and rotation", R"({"objects": [{"face": "left", "rotation": [0, 0, 0]}]})",
       "/objects/0/rotation: \"face\" sets the rotation; use \"turn\" to turn within the face"},
      {"box off the grid", R"({"objects": [{"box": [0, 0.5, 0]}]})",
       "/objects/0/box/1: expected an integer grid coordinate from -1000 to 1000, found the number 0.5"},
      {"box with a position", R"({"objects": [{"box": [0, 0, 0], "position": [1, 1, 1]}]})",
       "/objects/0/position: a box's position is its grid position in \"box\""},
      {"resource path with ..", R"({"objects": [{"prefab": "../secret/Button"}]})",
       "/objects/0/prefab: expected a relative resource path of letters, digits, '_', ' ', '.', '/' and '-', without "
       "\"..\", found the string \"../secret/Button\""},
      {"absolute resource path", R"({"objects": [{"prefab": "/etc/passwd"}]})",
       "/objects/0/prefab: expected a relative resource path of letters, digits, '_', ' ', '.', '/' and '-', without "
       "\"..\", found the string \"/etc/passwd\""},
      {"unknown template", R"({"objects": [{"prefab": "Prefabs/Buton"}]})",
       "/objects/0/prefab: unknown template \"Prefabs/Buton\" (did you mean \"Prefabs/Button\"?)"},
      {"override of a missing child", R"({"objects": [{"prefab": "Prefabs/Button", "override": {"ButonElements": {}}}]})",
       "/objects/0/override/ButonElements: template \"Prefabs/Button\" has no child \"ButonElements\" under \"Guzik\" "
       "(did you mean \"ButtonElements\"?)"},
      {"override without prefab", R"({"objects": [{"override": {}}]})",
       "/objects/0/override: \"override\" needs \"prefab\""},
      {"unknown tag", R"({"objects": [{"tag": "box"}]})", "/objects/0/tag: unknown tag \"box\" (did you mean \"Box\"?)"},
      {"name with a slash", R"({"objects": [{"name": "a/b"}]})",
       "/objects/0/name: expected a name of 1 to 200 characters without '/', found the string \"a/b\""},
      {"unknown base object", R"({"objects": [], "base": {"Main Camra": {}}})",
       "/base/Main Camra: the level base has no object \"Main Camra\" (did you mean \"Main Camera\"?)"},
  };
  for (const BadCase& c : cases) {
    // Adds the case's description to a failure, as the cases share the same two checks below.
    SCOPED_TRACE(c.what);
    // Declared inside the loop, so a message left by the previous case cannot pass for this one's.
    std::string error;
    EXPECT_FALSE(Parse(c.text, &error));
    // Comparing for equality rather than searching for a part also catches a second message or
    // trailing text added after the first.
    EXPECT_EQ(error, (dir_ / "level.json").string() + ": " + c.message);
  }
}

// The two scene kinds differ in what surrounds the file: a level gets the objects of the level
// base and may change them through "base", while a bootstrap scene gets neither.
TEST_F(LoaderTest, BootstrapSceneHasNoLevelBase) {
  std::string error;
  auto scene = Parse(R"({"objects": [{"name": "Bootstrap"}]})", &error, content::SceneKind::Bootstrap);
  ASSERT_TRUE(scene) << error;
  // One root means the file's own object only. The same text parsed as a level would also have the
  // level base's "Main Camera" in front of it.
  ASSERT_EQ(scene->roots.size(), 1u);
  EXPECT_EQ(scene->roots[0].name, "Bootstrap");
  // An empty "base" is enough to be refused: the key itself is unknown here, whatever it holds.
  EXPECT_FALSE(Parse(R"({"objects": [], "base": {}})", &error, content::SceneKind::Bootstrap));
  EXPECT_EQ(error, (dir_ / "level.json").string() + ": /base: unknown key \"base\" in this scene file");
}

// One level that uses the features together. "R" refers to "@l" and "@b", which come after it, to
// its ancestor "@par" and to "@camera" in the level base, so references can only be settled once
// the whole tree is known.
const char* const kGoodLevel = R"({
  "objects": [
    {"name": "Par", "id": "par", "assembly": true, "position": [0, 1, 0], "children": [
      {"box": [0, 0, 0], "id": "box0", "children": [
        {"prefab": "Prefabs/Button", "name": "R", "id": "r", "face": "right",
         "components": {"Guzik": {"pressed": true, "target": "@l", "others": ["@l", "@b", "@par"],
                                  "camera": "@camera", "kind": "ORDER", "tint": "#FF800080", "mesh": "trr",
                                  "localUp": [0, 1, 0], "doubleSpeed": 1.5}}},
        {"prefab": "Prefabs/Button", "name": "L", "id": "l", "face": "left", "turn": 90},
        {"prefab": "Prefabs/Button", "name": "B", "id": "b", "face": "bottom", "turn": 270,
         "position": [0.1, 0, 0]}
      ]},
      {"box": [2, -1, 3], "black": true}
    ]},
    {"name": "Holder", "active": false, "components": {"Guzik": {"target": "@box0", "elements": "@r/ButtonElements"}}}
  ],
  "base": {"Main Camera": {"components": {"Camera": {"orthographicSize": 7, "backgroundColor": "#102030"}}}}
})";

// Builds kGoodLevel and walks the result from the top: the level base's camera, then the assembly
// with its faces, then the button's fields, and last the object that refers into the assembly from
// outside.
TEST_F(LoaderTest, GoodFileBuildsTheTreeWithFacesAndReferences) {
  std::string error;
  auto scene = Parse(kGoodLevel, &error);
  ASSERT_TRUE(scene) << error;
  engine::Engine e;
  e.BeginBatch();
  content::BuildScene(e.activeScene(), *scene);
  e.EndBatch(nullptr, &e.activeScene());

  const auto& roots = e.activeScene().roots();
  // The level base's camera comes first, followed by "Par" and "Holder" in file order. Other tests
  // rely on this order when they take roots()[1] as the first object of their own text.
  ASSERT_EQ(roots.size(), 3u);
  EXPECT_EQ(roots[0]->name(), "Main Camera");
  EXPECT_EQ(roots[0]->tag(), "Cam_1");
  auto* cam = roots[0]->GetComponent<engine::Camera>();
  ASSERT_NE(cam, nullptr);
  // The level base says 5 and the level's "base" section says 7, so the level's value wins. The
  // position checked below is not mentioned there and keeps the level base's value.
  EXPECT_EQ(cam->orthographicSize, 7);
  // The last pair of "#102030" is 0x30, or 48, which becomes 48 / 255, about 0.188. The tolerance
  // allows for the rounding of that division.
  EXPECT_NEAR(cam->backgroundColor.b, 0x30 / 255.0f, 1e-6f);
  EXPECT_EQ(roots[0]->transform().position(), Vector3(0, 0, -20));

  GameObject* par = roots[1];
  EXPECT_EQ(par->name(), "Par");
  ASSERT_EQ(par->transform().childCount(), 2);
  GameObject& box0 = par->transform().GetChild(0)->gameObject();
  GameObject& box1 = par->transform().GetChild(1)->gameObject();
  // The file gives this box neither a name nor a tag: both come with the "box" key.
  EXPECT_EQ(box0.name(), "Box");
  EXPECT_EQ(box0.tag(), "Box");
  // Grid coordinates are a local position, in the frame of the assembly. The world position
  // differs, as "Par" is moved by (0, 1, 0) and, being an assembly, rotated.
  EXPECT_EQ(box1.transform().localPosition(), Vector3(2, -1, 3));

  // The three visible faces point the way the camera sees them, whatever the turn.
  const Vector3 right(0.7f, 0.5f, -0.5f), left(-0.7f, 0.5f, -0.5f), bottom(0, -0.7f, -0.7f);
  // The names "R", "L" and "B" replace the template's own name "Guzik". Without them the three
  // buttons under this box could not be told apart by Find.
  engine::Transform* r = box0.transform().Find("R");
  engine::Transform* l = box0.transform().Find("L");
  engine::Transform* b = box0.transform().Find("B");
  ASSERT_TRUE(r && l && b);
  EXPECT_EQ(Rounded(r->right()), right);
  // "L" is turned by 90 and "B" by 270, yet their right axes are exactly the face directions: a
  // turn goes round that axis and cannot move it.
  EXPECT_EQ(Rounded(l->right()), left);
  EXPECT_EQ(Rounded(b->right()), bottom);
  // A face centre lies half a unit from the middle of the box. In the box's own axes the right
  // face is +X, the left face +Y and the bottom face -Z.
  EXPECT_EQ(r->localPosition(), Vector3(0.5f, 0, 0));
  EXPECT_EQ(l->localPosition(), Vector3(0, 0.5f, 0));
  // "position" on a face is added to the face centre instead of replacing it: (0, 0, -0.5) plus
  // (0.1, 0, 0).
  EXPECT_EQ(b->localPosition(), Vector3(0.1f, 0, -0.5f));
  // The level gives no scale, so the template's stays, and being placed on a face does not change
  // it.
  EXPECT_EQ(r->localScale(), Vector3(0.35f, 0.5f, 0.5f));
  EXPECT_EQ(r->gameObject().tag(), "Guzik");

  auto* g = r->gameObject().GetComponent<TestGuzik>();
  ASSERT_NE(g, nullptr);
  // From here on, values written in the level are mixed with values left to the template. Fields
  // are merged one by one, so naming "pressed" in the level does not reset "count" or "label".
  EXPECT_TRUE(g->pressed);
  EXPECT_EQ(g->count, 7);  // from the template
  EXPECT_EQ(g->label, "template");
  EXPECT_EQ(g->kind, TestKind::ORDER);
  // Comes from "doubleSpeed": 1.5, so it shows that the registered setter ran and did not merely
  // store the number.
  EXPECT_EQ(g->speed, 3.0f);
  EXPECT_EQ(g->mesh, "trr");
  EXPECT_EQ(g->localUp, Vector3(0, 1, 0));
  // "#FF800080" is read as red, green, blue, alpha. Green and alpha are both 0x80, or 128 / 255,
  // about 0.502, and alpha would be 1 if the fourth pair were ignored.
  EXPECT_NEAR(g->tint.g, 0x80 / 255.0f, 1e-6f);
  EXPECT_NEAR(g->tint.a, 0x80 / 255.0f, 1e-6f);
  EXPECT_EQ(g->target.get(), &l->gameObject());  // a forward reference
  ASSERT_EQ(g->others.size(), 3u);
  EXPECT_EQ(g->others[1].get(), &b->gameObject());
  // A reference to an ancestor of the object that holds it, which is still being read when the
  // reference is met in the file.
  EXPECT_EQ(g->others[2].get(), par);
  // The id "camera" belongs to an object of the level base, and the field wants a component, so
  // the reference ends at that object's Camera and not at the object.
  EXPECT_EQ(g->camera, cam);
  // Each button instance points at its own child, not at the first instance's.
  EXPECT_EQ(g->elements, r->Find("ButtonElements"));
  // The template writes "@self/ButtonElements" once for all its uses. "self" must therefore mean
  // the instance being built, or the second button would hold the first one's child.
  EXPECT_EQ(l->gameObject().GetComponent<TestGuzik>()->elements, l->Find("ButtonElements"));

  GameObject* holder = roots[2];
  // An inactive object is still built in full: the references checked below are filled in although
  // "Holder" is off.
  EXPECT_FALSE(holder->activeSelf());
  auto* h = holder->GetComponent<TestGuzik>();
  EXPECT_EQ(h->target.get(), &box0);
  // "@r/ButtonElements" starts at an id given in the level and goes on by name into a child that
  // only the template describes.
  EXPECT_EQ(h->elements, r->Find("ButtonElements"));
}

// Covers the second way to mount a piece on a face. "up" puts the piece's Y axis along the face
// normal where "right" uses its X axis; the place on the face follows the same rule for both.
TEST_F(LoaderTest, MountedUpPiecesStandOnTheirUpAxisWithTheFaceRules) {
  // A rotator-like piece on the left face: its up points out of the face, its position is the
  // face centre plus an offset in the box's axes, and its children keep their own local placement.
  std::string error;
  auto scene = Parse(R"({"objects": [{"name": "Par", "assembly": true, "children": [
    {"box": [0, 0, 0], "children": [
      {"name": "Piece", "face": "left", "mount": "up", "turn": 90, "position": [0, 0.05, 0.1], "scale": [0.8, 0.2, 0.8],
       "children": [{"name": "Cap", "position": [0, 0.5, 0]}]},
      {"name": "Plain", "face": "bottom", "mount": "right"}]}]}]})",
                     &error);
  ASSERT_TRUE(scene) << error;
  engine::Engine e;
  e.BeginBatch();
  content::BuildScene(e.activeScene(), *scene);
  e.EndBatch(nullptr, &e.activeScene());
  // Root 0 is the level base's camera, so "Par" is root 1. The box is found as "Box" because the
  // text gives it no name.
  engine::Transform* piece = e.activeScene().roots()[1]->transform().Find("Box/Piece");
  engine::Transform* plain = e.activeScene().roots()[1]->transform().Find("Box/Plain");
  ASSERT_TRUE(piece && plain);
  // The same direction the left button's right axis has in the previous test, now carried by the
  // up axis.
  EXPECT_EQ(Rounded(piece->up()), Vector3(-0.7f, 0.5f, -0.5f));
  EXPECT_TRUE(VectorKeeper::IsGuzikVisible(piece->up()));
  // The left face centre (0, 0.5, 0) plus the offset (0, 0.05, 0.1). The offset follows the box's
  // axes, so the quarter turn does not swing it round.
  EXPECT_EQ(piece->localPosition(), Vector3(0, 0.55f, 0.1f));
  EXPECT_EQ(piece->localScale(), Vector3(0.8f, 0.2f, 0.8f));  // its Y scale is its depth
  // Turned a quarter: its forward is the face's up (box +Z) turned to box +Y x +Z = +X.
  EXPECT_EQ(Rounded(piece->parent()->rotation().Inverse() * piece->forward()), Vector3(1, 0, 0));
  engine::Transform* cap = piece->Find("Cap");
  ASSERT_NE(cap, nullptr);
  // "Cap" has no "face" of its own, so its position is plain local space, with no face centre
  // added.
  EXPECT_EQ(cap->localPosition(), Vector3(0, 0.5f, 0));
  EXPECT_EQ(Rounded(cap->position() - piece->position()), Rounded(piece->up() * 0.1f));  // 0.5 of a 0.2 depth
  // "right" is the buttons' mount, the one "face" uses alone.
  EXPECT_EQ(Rounded(plain->right()), Vector3(0, -0.7f, -0.7f));
}

// Builds a level and returns the engine holding it.
std::unique_ptr<engine::Engine> BuildLevel(const content::SceneDesc& scene) {
  // Returned by pointer because the engine owns the objects: the caller must keep it for as long
  // as it uses a GameObject or Transform taken from it.
  auto e = std::make_unique<engine::Engine>();
  e->BeginBatch();
  content::BuildScene(e->activeScene(), scene);
  e->EndBatch(nullptr, &e->activeScene());
  return e;
}

// The flag reaches down the whole subtree. The text sets it again on a group and on a box inside
// "Par", so a loader that added nodes for each flag it met would give that box more than 12.
TEST_F(LoaderTest, EdgeNodesGoOnEveryBoxUnderTheFlagOnce) {
  std::string error;
  auto scene = Parse(R"({"objects": [
    {"name": "Par", "assembly": true, "edgeNodes": true, "children": [
      {"box": [0, 0, 0], "children": [{"prefab": "Prefabs/Button", "face": "right"}]},
      {"name": "Group", "edgeNodes": true, "children": [{"box": [1, 0, 0], "edgeNodes": true}]},
      {"prefab": "Prefabs/Box", "position": [0, 1, 0]}]},
    {"name": "Other", "assembly": true, "children": [{"box": [5, 0, 0]}]},
    {"name": "Off", "edgeNodes": false, "children": [{"box": [9, 0, 0]}]}]})",
                     &error);
  ASSERT_TRUE(scene) << error;
  auto e = BuildLevel(*scene);
  std::vector<GameObject*> boxes;
  // Boxes are gathered by tag in hierarchy order, which fixes the indices used below: 0 and 1
  // under "Par" and "Group", 2 the box made from the prefab, 3 under "Other", 4 under "Off".
  for (GameObject* o : e->activeScene().ObjectsInHierarchyOrder())
    if (o->CompareTag("Box")) boxes.push_back(o);
  ASSERT_EQ(boxes.size(), 5u);
  // A cube has 12 edges and gets one node for each. The prefab box counts like a "box" entry; the
  // last two get none, one because the flag is absent and one because it is false.
  const size_t expected[] = {12, 12, 12, 0, 0};
  for (size_t b = 0; b < boxes.size(); ++b) {
    SCOPED_TRACE("box " + std::to_string(b));
    std::vector<engine::Transform*> nodes;
    // Looks at direct children only, so nodes hung deeper, for instance under the button, would be
    // missed and the count would fail.
    for (int i = 0; i < boxes[b]->transform().childCount(); ++i)
      if (boxes[b]->transform().GetChild(i)->gameObject().CompareTag("EdgeDetectorNode"))
        nodes.push_back(boxes[b]->transform().GetChild(i));
    ASSERT_EQ(nodes.size(), expected[b]);
    for (engine::Transform* n : nodes) {
      GameObject& node = n->gameObject();
      EXPECT_EQ(node.layer(), "EdgeDetectorNode");
      // Checked with ASSERT because the next lines index into the list: the collider must be
      // component 0 and the edge node component 1.
      ASSERT_EQ(node.components().size(), 2u);
      auto* collider = dynamic_cast<engine::BoxCollider*>(node.components()[0].get());
      ASSERT_NE(collider, nullptr);
      // The long side is local Z, which is why the node's forward axis must run along the edge, as
      // checked further down.
      EXPECT_EQ(collider->size(), Vector3(content::kEdgeNodeThickness, content::kEdgeNodeThickness, content::kEdgeNodeLength));
      EXPECT_NE(dynamic_cast<TestEdgeNode*>(node.components()[1].get()), nullptr);
      // Off the middle of an edge: two box axes at 0.5 + offset, the one along the edge at 0;
      // its own +Z runs along that edge and its +Y points out between the two faces.
      Vector3 p = n->localPosition();
      // For the edge between -Y and +Z the position is (0, -d, d), with d = 0.5 plus the offset,
      // so onEdge becomes 2 and along becomes 0. The start value of -1 tells a node with no zero
      // coordinate from one along X.
      int onEdge = 0, along = -1;
      for (int k = 0; k < 3; ++k) {
        if (std::fabs(std::fabs(p[k]) - (0.5f + content::kEdgeNodeOffset)) < 1e-6f) ++onEdge;
        if (p[k] == 0) along = k;
      }
      EXPECT_EQ(onEdge, 2) << node.name();
      ASSERT_GE(along, 0) << node.name();
      Vector3 forward = n->localRotation() * Vector3::Forward();
      // The absolute value lets the node face either way along its edge.
      EXPECT_NEAR(std::fabs(forward[along]), 1.0f, 1e-5f) << node.name();
      // Both vectors have length 1, so a dot product of 1 means the same direction. For the edge
      // above, up must be (0, -0.7071, 0.7071), halfway between the two faces.
      EXPECT_NEAR(Vector3::Dot(n->localRotation() * Vector3::Up(), p.Normalized()), 1.0f, 1e-5f) << node.name();
    }
  }
  // The name lists the two faces that meet at the edge, with their signs, which lets a node be
  // found without knowing its index.
  EXPECT_NE(boxes[0]->transform().Find("EdgeDetectorNode -Y+Z"), nullptr);
  // The nodes come after the box's own children.
  EXPECT_EQ(boxes[0]->transform().GetChild(0)->gameObject().name(), "Guzik");
}

// Works out from the integer grid which nodes should meet another and compares that with what the
// physics query finds, for each node of the level.
TEST_F(LoaderTest, EdgeNodesMeetOnlyTheNodesOfBoxesBesideThem) {
  // An L of boxes with one box on a diagonal of each kind: the nodes of an edge are taken (another
  // node in a query box twice their size) exactly when a box stands beside one of the two faces
  // that meet there; a box that only touches the edge line or a corner takes none.
  const std::vector<std::array<int, 3>> grid = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 2, 1}, {-1, -1, 0}, {-1, 1, -1}};
  std::string boxes;
  for (const auto& g : grid)
    boxes += std::string(boxes.empty() ? "" : ", ") + "{\"box\": [" + std::to_string(g[0]) + ", " +
             std::to_string(g[1]) + ", " + std::to_string(g[2]) + "]}";
  std::string error;
  auto scene = Parse(R"({"objects": [{"name": "Par", "assembly": true, "edgeNodes": true, "children": [)" + boxes +
                         "]}]}",
                     &error);
  ASSERT_TRUE(scene) << error;
  auto e = BuildLevel(*scene);
  // The independent answer to whether a box stands at a grid place. It reads the same list the
  // level text was made from, not the built scene.
  auto has = [&](std::array<int, 3> g) { return std::find(grid.begin(), grid.end(), g) != grid.end(); };
  // Limits the query to the layer of the nodes, so box colliders, which surely overlap the query,
  // do not come back.
  const engine::LayerMask nodesOnly = engine::LayerMask::Of({"EdgeDetectorNode"});
  int taken = 0, checked = 0;
  for (GameObject* o : e->activeScene().ObjectsInHierarchyOrder()) {
    if (!o->CompareTag("EdgeDetectorNode")) continue;
    engine::Transform& t = o->transform();
    // beside1 and beside2 become the grid places in front of the two faces that meet at this
    // node's edge.
    std::array<int, 3> box, beside1 = {}, beside2 = {};
    Vector3 boxPos = t.parent()->localPosition(), p = t.localPosition();
    int faces = 0;
    for (int k = 0; k < 3; ++k) {
      // Positions are floats; rounding gives back the integer grid place, so the lookup in grid
      // can compare exactly.
      box[k] = static_cast<int>(std::lround(boxPos[k]));
      beside1[k] = beside2[k] = box[k];
    }
    for (int k = 0; k < 3; ++k) {
      // The zero coordinate runs along the edge and belongs to neither face. For box (1, 0, 0) and
      // a node at (-d, d, 0), the first other axis gives beside1 = (0, 0, 0) and the second gives
      // beside2 = (1, 1, 0).
      if (p[k] == 0) continue;
      (faces++ == 0 ? beside1 : beside2)[k] += p[k] > 0 ? 1 : -1;
    }
    bool expectTaken = has(beside1) || has(beside2);
    const auto* collider = o->GetComponent<engine::BoxCollider>();
    bool found = false;
    // The node's own collider lies inside the query box, so it has to be left out, or each node
    // would seem to meet another.
    for (engine::BoxCollider* c : e->physics().OverlapBox(t.position(), collider->size(), t.rotation(), nodesOnly))
      if (&c->gameObject() != o && c->gameObject().CompareTag("EdgeDetectorNode")) found = true;
    EXPECT_EQ(found, expectTaken) << t.parent()->gameObject().name() << " at " << box[0] << "," << box[1] << ","
                                  << box[2] << ": " << o->name();
    // Adds 1 for true and 0 for false.
    taken += found;
    ++checked;
  }
  // The checks above sit in a loop that skips other objects, so this proves it really saw all 72
  // nodes and did not pass by finding none.
  EXPECT_EQ(checked, 12 * static_cast<int>(grid.size()));
  // Two shared faces, four edges each, on both sides; the middle box's edge between them once.
  EXPECT_EQ(taken, 15);
}

// Compares three sources with each other: the loader's name table, the values it stores in a
// component, and the engine's own parser of names.
TEST_F(LoaderTest, EaseFieldsTakeEveryEaseByItsName) {
  const auto names = content::EaseNameTable();
  // Holds as long as InOutBounce is the last value and the values run from 0 without gaps. An ease
  // missing from the table then makes the count too small.
  ASSERT_EQ(names.size(), static_cast<size_t>(engine::Ease::InOutBounce) + 1);
  std::string objects;
  // Makes one object for each name, in table order, so the position of a root tells which ease it
  // must hold.
  for (const auto& [name, ease] : names)
    objects += std::string(objects.empty() ? "" : ", ") + R"({"components": {"Guzik": {"ease": ")" + name + "\"}}}";
  std::string error;
  auto scene = Parse("{\"objects\": [" + objects + "]}", &error);
  ASSERT_TRUE(scene) << error;
  engine::Engine e;
  e.BeginBatch();
  content::BuildScene(e.activeScene(), *scene);
  e.EndBatch(nullptr, &e.activeScene());
  const auto& roots = e.activeScene().roots();
  ASSERT_EQ(roots.size(), names.size() + 1);  // after the level base's camera
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i].first);
    EXPECT_EQ(roots[i + 1]->GetComponent<TestGuzik>()->ease, names[i].second);
    // Starts as the value 0, which could match an ease by itself. That is why the parser's return
    // value is checked as well as the result.
    engine::Ease parsed{};
    EXPECT_TRUE(engine::ParseEase(names[i].first, parsed));  // the engine's own name for it
    EXPECT_EQ(parsed, names[i].second);
  }
}

// Uses the shipped assets and the game's own registry instead of the test ones, since BoxScript is
// not registered in TestRegistry.
TEST_F(LoaderTest, EveryBoxCarriesItsBoxScriptWhiteOrBlack) {
  std::string error;
  auto library = content::LoadAssetLibrary(content::DefaultAssetRoot(), content::GameRegistry(), &error);
  ASSERT_TRUE(library) << error;
  // Parsed from memory, so "boxes.json" is just the name given for messages. The bootstrap kind
  // leaves out the level base, so the roots are the four boxes and nothing else.
  auto scene = content::ParseSceneText(
      R"({"objects": [{"box": [0, 0, 0]}, {"box": [1, 0, 0], "black": true}, {"box": [2, 0, 0], "black": false},
                      {"prefab": "Prefabs/Box"}]})",
      "boxes.json", content::SceneKind::Bootstrap, content::GameRegistry(), *library, &error);
  ASSERT_TRUE(scene) << error;
  engine::Engine e;
  e.BeginBatch();
  content::BuildScene(e.activeScene(), *scene);
  e.EndBatch(nullptr, &e.activeScene());
  // Indexed like the objects in the text. A box without "black", one with "black": false and a
  // plain prefab box must all come out white.
  const bool black[] = {false, true, false, false};
  const auto& roots = e.activeScene().roots();
  ASSERT_EQ(roots.size(), 4u);
  for (size_t i = 0; i < roots.size(); ++i) {
    SCOPED_TRACE("box " + std::to_string(i));
    int scripts = 0;
    // Counts the scripts instead of only looking one up, because a "black" key that added a second
    // BoxScript next to the first would go unnoticed by GetComponent.
    for (const auto& c : roots[i]->components()) scripts += dynamic_cast<BoxScript*>(c.get()) != nullptr;
    EXPECT_EQ(scripts, 1);
    ASSERT_NE(roots[i]->GetComponent<BoxScript>(), nullptr);
    EXPECT_EQ(roots[i]->GetComponent<BoxScript>()->IsBlack(), black[i]);
  }
}

// Tests the placement functions directly, without a level file, over 6 faces, 2 mounts and 4
// turns: 48 combinations.
TEST_F(LoaderTest, HiddenFacesAndEveryTurnKeepTheFaceDirection) {
  // Each face: the object's right is the face normal in the assembly's frame, for every turn.
  engine::Engine e;
  GameObject& par = e.activeScene().CreateObject("Par");
  // The expected directions below are as seen with the assembly's tilt, so the parent must carry
  // that rotation before a child's world axes are read.
  par.transform().SetLocalRotation(content::AssemblyRotation());
  // Each hidden face is the exact opposite of a visible one, and the names cross over: "back-left"
  // is the reverse of "right", and "back-right" the reverse of "left".
  const struct {
    const char* face;
    Vector3 expected;
    bool visible;
  } faces[] = {
      {"right", {0.7f, 0.5f, -0.5f}, true},       {"left", {-0.7f, 0.5f, -0.5f}, true},
      {"bottom", {0, -0.7f, -0.7f}, true},        {"back-left", {-0.7f, -0.5f, 0.5f}, false},
      {"back-right", {0.7f, -0.5f, 0.5f}, false}, {"back-top", {0, 0.7f, 0.7f}, false},
  };
  for (const auto& f : faces)
    for (content::FaceMount mount : {content::FaceMount::Right, content::FaceMount::Up})
      for (int turn : {0, 90, 180, 270}) {
        bool up = mount == content::FaceMount::Up;
        SCOPED_TRACE(std::string(f.face) + (up ? " mounted up" : "") + " turn " + std::to_string(turn));
        GameObject& o = e.activeScene().CreateObject("o", &par.transform());
        // The result is dereferenced without a check, so the names in the table must be ones
        // FindFace knows.
        const content::Face& face = *content::FindFace(f.face);
        o.transform().SetLocalRotation(content::FaceRotation(face, turn, mount));
        const engine::Transform& t = o.transform();
        // The axis that has to follow the face normal depends on the mount: Y for "up", X for
        // "right".
        Vector3 out = up ? t.up() : t.right();
        EXPECT_EQ(Rounded(out), f.expected);
        EXPECT_EQ(VectorKeeper::IsGuzikVisible(out), f.visible);
        // Turning within the face moves the in-face axis (a button's up, a mounted piece's
        // forward) from the face's up clockwise, as seen looking at the face, towards normal x up.
        Vector3 n = par.transform().rotation() * face.normal;
        // Face vectors are in the assembly's frame, so both are rotated into world space before
        // they are compared with the object's world axes.
        Vector3 up0 = par.transform().rotation() * face.up;
        float a = turn * engine::kDeg2Rad;
        // Rotates up0 about n by the angle a. The usual third term, along n, drops out because the
        // two are perpendicular. At 0 the result is up0; at 90 it is n x up0, and at 180 it is
        // -up0.
        Vector3 expected = up0 * std::cos(a) + Vector3::Cross(n, up0) * std::sin(a);
        // Measured as a distance with a small tolerance, because the cosine of 90 degrees in
        // floats is not exactly 0.
        EXPECT_LT(Vector3::Distance(up ? t.forward() : t.up(), expected), 1e-5f);
      }
}

// Changes one instance in each way a level can: keys on the instance itself, changes to children
// of the template by name, and new children.
TEST_F(LoaderTest, PrefabOverridesAndExtraChildrenApply) {
  std::string error;
  // "override" finds a child by its name in the template, so "PressedSprite" is the key even
  // though the same entry renames that child to "Sprite".
  auto scene = Parse(R"({"objects": [
    {"prefab": "Prefabs/Button", "name": "Custom", "tag": "Box",
     "override": {"PressedSprite": {"active": false, "name": "Sprite", "components": {"Guzik": {"count": 3}}},
                  "ButtonElements": {"children": [{"name": "Body"}]}},
     "components": {"Guzik": {"label": "mine"}, "Camera": {}},
     "children": [{"name": "Extra"}]}
  ]})",
                     &error);
  ASSERT_TRUE(scene) << error;
  engine::Engine e;
  e.BeginBatch();
  content::BuildScene(e.activeScene(), *scene);
  e.EndBatch(nullptr, &e.activeScene());
  GameObject* top = e.activeScene().roots()[1];
  EXPECT_EQ(top->name(), "Custom");
  EXPECT_EQ(top->tag(), "Box");
  EXPECT_EQ(top->transform().localScale(), Vector3(0.35f, 0.5f, 0.5f));
  auto* g = top->GetComponent<TestGuzik>();
  // The label is replaced while the count keeps the template's 7: an instance's component entry is
  // merged into the template's field by field.
  EXPECT_EQ(g->label, "mine");
  EXPECT_EQ(g->count, 7);  // the template's value, untouched
  // The template's reference to its own child still lands there after that child was itself
  // changed by an override.
  EXPECT_EQ(g->elements, top->transform().Find("ButtonElements"));
  ASSERT_EQ(top->components().size(), 2u);  // the template's Guzik changed, a Camera added after it
  EXPECT_NE(dynamic_cast<engine::Camera*>(top->components()[1].get()), nullptr);
  // The template's two children come first and "Extra" is added after them, so it has index 2.
  ASSERT_EQ(top->transform().childCount(), 3);
  EXPECT_EQ(top->transform().GetChild(2)->gameObject().name(), "Extra");
  // Found under the new name. The Guzik with count 3 was not in the template for this child, so
  // the override had to add the component.
  engine::Transform* sprite = top->transform().Find("Sprite");
  ASSERT_NE(sprite, nullptr);
  EXPECT_FALSE(sprite->gameObject().activeSelf());
  EXPECT_EQ(sprite->gameObject().GetComponent<TestGuzik>()->count, 3);
  EXPECT_NE(top->transform().Find("ButtonElements/Body"), nullptr);
  // The template itself is unchanged for the next use.
  const content::TemplateDesc* t = TestLibrary().FindTemplate("Prefabs/Button");
  EXPECT_EQ(t->root.name, "Guzik");
  EXPECT_EQ(t->root.children.size(), 2u);
}

// Goes through the engine's resource lookup, the way running code makes objects, instead of
// through a scene file.
TEST_F(LoaderTest, TemplatesInstantiateThroughTheEngine) {
  engine::Engine e;
  const content::TemplateDesc* t = TestLibrary().FindTemplate("Prefabs/Button");
  // The lambda copies only the pointer. That is enough because the description lives in the static
  // library, which outlasts this engine.
  e.resources().RegisterTemplate("Prefabs/Button", [t](engine::Scene& s, engine::Transform* parent) {
    return content::BuildTemplate(s, parent, *t);
  });
  GameObject& holder = e.activeScene().CreateObject("holder");
  GameObject* a = e.resources().Instantiate("Prefabs/Button", &holder.transform());
  // Both instances carry the template's id "self" in the same scene. The ids serve to resolve
  // references within one build, so the second must not clash with the first or find its child.
  GameObject* b = e.resources().Instantiate("Prefabs/Button", &holder.transform());
  ASSERT_TRUE(a && b);
  EXPECT_EQ(&a->transform().parent()->gameObject(), &holder);
  EXPECT_EQ(a->GetComponent<TestGuzik>()->elements, a->transform().Find("ButtonElements"));
  EXPECT_EQ(b->GetComponent<TestGuzik>()->elements, b->transform().Find("ButtonElements"));
}

// A loop of templates would otherwise be expanded without end. It has to be found while the
// library is built, before a level uses either template.
TEST_F(LoaderTest, TemplateThatContainsItselfIsRefused) {
  auto files = TestAssetFiles();
  // The loop takes two files, so a check for a template that names itself directly would not find
  // it.
  files.push_back({"Prefabs/A.json", "assets/Prefabs/A.json", R"({"children": [{"prefab": "Prefabs/B"}]})"});
  files.push_back({"Prefabs/B.json", "assets/Prefabs/B.json", R"({"children": [{"prefab": "Prefabs/A"}]})"});
  try {
    content::BuildAssetLibrary(files, TestRegistry());
    // Reached only if nothing was thrown. FAIL records the failure and returns; it does not throw,
    // so the catch below cannot swallow it.
    FAIL() << "no error";
  } catch (const content::ContentError& err) {
    // The error belongs to the file whose reference closes the loop: A leads to B, and B's child
    // names A again. The chain in brackets repeats A at both ends to show that.
    EXPECT_STREQ(err.what(),
                 "assets/Prefabs/B.json: /children/0/prefab: template \"Prefabs/A\" contains itself "
                 "(Prefabs/A -> Prefabs/B -> Prefabs/A)");
  }
}

// A build is taken as a whole or not at all: one bad scene file must leave the engine as it was,
// and the list of scenes must stay inside its own folder.
TEST_F(LoaderTest, BadBuildLeavesNoSceneAndNoObjects) {
  fs::create_directories(dir_ / "levels");
  Write("levels/bootstrap.json", R"({"objects": [{"name": "Bootstrap"}]})");
  Write("levels/good.json", R"({"objects": [{"box": [0, 0, 0]}]})");
  Write("levels/bad.json", R"({"objects": [{"box": [0, 0, 0]}, {"components": {"Camera": {"size": 3}}}]})");
  // The bad file stands last, after two good ones, so a loader that kept scenes as it went would
  // already have something to leave behind.
  std::string build = Write("levels/build.json", R"({"scenes": ["bootstrap.json", "good.json", "bad.json"]})");

  engine::Engine e;
  std::string error;
  ASSERT_TRUE(content::LoadAssets(e, content::DefaultAssetRoot(), &error)) << error;
  EXPECT_FALSE(content::LoadBuild(e, build, &error));
  // The error names the scene file at fault and not the build list that was passed in. No name is
  // suggested, as no field of Camera is close enough to "size".
  EXPECT_EQ(error, (dir_ / "levels/bad.json").string() +
                       ": /objects/1/components/Camera/size: unknown field \"size\" of component \"Camera\"");
  // The good level's box must not be in the active scene, and the scene count below must not
  // include the two files that were fine.
  EXPECT_EQ(e.activeScene().objectCount(), 0u);
  EXPECT_EQ(e.sceneCountInBuildSettings(), 0);

  // The build list itself may only name files inside its folder.
  std::string escaping = Write("levels/escape.json", R"({"scenes": ["../outside.json"]})");
  // The file exists, so the refusal below comes from the form of the path and not from a missing
  // file.
  Write("outside.json", R"({"objects": []})");
  EXPECT_FALSE(content::LoadBuild(e, escaping, &error));
  EXPECT_EQ(error, escaping +
                       ": /scenes/0: expected a relative resource path of letters, digits, '_', ' ', '.', '/' and '-', "
                       "without \"..\", found the string \"../outside.json\"");
  // The link's name passes the rule for paths, and only following it shows that the file lies
  // outside the folder. The message is then the one for a file that is not there.
  fs::create_symlink(dir_ / "outside.json", dir_ / "levels/link.json");
  std::string linked = Write("levels/linked.json", R"({"scenes": ["link.json"]})");
  EXPECT_FALSE(content::LoadBuild(e, linked, &error));
  EXPECT_EQ(error, linked + ": /scenes/0: no scene file \"link.json\" in " + content::Quote((dir_ / "levels").string()));
}

// Runs the shipped files through the same steps as a start of the program: assets, build list,
// scene 0, then scene 1.
TEST_F(LoaderTest, ShippedBuildLoadsAndBuildsItsLevel) {
  engine::Engine e;
  std::string error;
  ASSERT_TRUE(content::LoadAssets(e, content::DefaultAssetRoot(), &error)) << error;
  for (const char* path : {"Prefabs/TouchDetector", "Prefabs/RotationTester", "Prefabs/CylinderGlow", "Prefabs/Button",
                           "Prefabs/Box"})
    EXPECT_TRUE(e.resources().HasTemplate(path)) << path;
  // The level base is merged into levels by the loader, so it is kept out of the templates that
  // can be instantiated by name.
  EXPECT_FALSE(e.resources().HasTemplate("Prefabs/LevelBase"));

  auto build = content::LoadBuild(e, std::string(CUBEPRESS_SOURCE_DIR) + "/levels/build.json", &error);
  ASSERT_TRUE(build) << error;
  ASSERT_GE(build->size(), 2u);
  EXPECT_EQ((*build)[0].name, "bootstrap");
  // LoadBuild only returns the list; the engine can load scenes by index once it has been handed
  // over here. The list is moved, so build must not be read after this line.
  e.SetBuild(std::move(*build));
  ASSERT_TRUE(e.LoadSceneImmediately(0)) << e.lastSceneError();
  EXPECT_NE(e.activeScene().roots().front()->name(), "Main Camera");  // no level base in scene 0
  ASSERT_TRUE(e.LoadSceneImmediately(1)) << e.lastSceneError();

  // Read again after scene 1 was loaded. In a level, unlike in scene 0, the level base's camera is
  // the first root.
  GameObject* camera = e.activeScene().roots().front();
  EXPECT_EQ(camera->tag(), "Cam_1");
  ASSERT_NE(camera->GetComponent<engine::Camera>(), nullptr);
  EXPECT_EQ(camera->transform().forward(), Vector3(0, 0, 1));
  // Every button of the first level sits on a face the camera sees.
  int buttons = 0;
  for (GameObject* o : e.activeScene().ObjectsInHierarchyOrder()) {
    if (!o->CompareTag("Guzik")) continue;
    ++buttons;
    // Buttons use the "right" mount, so their right axis is the face normal that must point
    // towards the camera.
    EXPECT_TRUE(VectorKeeper::IsGuzikVisible(o->transform().right())) << o->name();
  }
  // Without a lower limit the check in the loop would also pass for a level with no buttons at
  // all.
  EXPECT_GE(buttons, 3);
  // Boxes collide as unit cubes and share the one white box material.
  GameObject* box = nullptr;
  // Keeps the last box found. Which one it is does not matter, because the checks below hold for
  // any box of the level.
  for (GameObject* o : e.activeScene().ObjectsInHierarchyOrder())
    if (o->CompareTag("Box")) box = o;
  ASSERT_NE(box, nullptr);
  auto* collider = box->GetComponent<engine::BoxCollider>();
  ASSERT_NE(collider, nullptr);
  EXPECT_EQ(collider->size(), Vector3::One());
  auto* mesh = box->GetComponent<engine::MeshRenderer>();
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->mesh, "boxRound 1");
  auto boxMaterial = e.service<engine::MaterialLibrary>().Load("Assets/Materials/boxo.mat");
  ASSERT_NE(boxMaterial, nullptr);
  // The same material object, not an equal copy: loading the path again must give the one the
  // box's renderer already holds.
  EXPECT_EQ(mesh->sharedMaterial(), boxMaterial);
  EXPECT_TRUE(boxMaterial->HasProperty("_FrontColor"));

  // A null parent makes the object without one, while the template test above passes a holder.
  GameObject* detector = e.resources().Instantiate("Prefabs/TouchDetector", nullptr);
  ASSERT_NE(detector, nullptr);
  EXPECT_EQ(detector->tag(), "TouchDetector");
  EXPECT_NE(detector->GetComponent<engine::BoxCollider>(), nullptr);
}

// CheckLevelFile is given only a path, so it must work out the scene kind itself. It returns false
// and fills in the message on failure.
TEST_F(LoaderTest, CheckLevelFileTellsBootstrapFromLevels) {
  std::string error;
  std::string levels = std::string(CUBEPRESS_SOURCE_DIR) + "/levels/";
  EXPECT_TRUE(content::CheckLevelFile(levels + "bootstrap.json", &error)) << error;
  EXPECT_TRUE(content::CheckLevelFile(levels + "01-first-steps.json", &error)) << error;
  std::string bad = Write("bad.json", R"({"objects": [{"face": "front"}]})");
  EXPECT_FALSE(content::CheckLevelFile(bad, &error));
  // No suggestion follows, because "front" is not close enough to a known face name.
  EXPECT_EQ(error, bad + ": /objects/0/face: unknown face \"front\"");
  // A file that does not exist is reported through the same message string, not by an exception.
  EXPECT_FALSE(content::CheckLevelFile((dir_ / "missing.json").string(), &error));
  EXPECT_EQ(error, (dir_ / "missing.json").string() + ": cannot be read");
}

// Managers are found through the first of their kind: a second one, in the level or beside the
// level base's, is refused with both places named.
TEST_F(LoaderTest, ASecondManagerInAScene) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {R"({"objects": [{"name": "Extra", "components": {"SolutionManager": {}}}]})",
       "/objects/0/components/SolutionManager: a second SolutionManager (the first is on \"SolutionManager\" at "},
      {R"({"objects": [{"name": "A"}, {"name": "B", "children": [{"name": "C", "components": {"FratureOrderManager": {}}}]}]})",
       "/objects/1/children/0/components/FratureOrderManager: a second FratureOrderManager (the first is on "},
  };
  for (const auto& c : cases) {
    std::string file = Write("level.json", c.text), error;
    EXPECT_FALSE(content::CheckLevelFile(file, &error));
    // rfind with position 0 finds the text only at the very start, so this means "begins with".
    // The rest of the message names the place of the first manager, including a path that depends
    // on where the assets are.
    EXPECT_EQ(error.rfind(file + ": " + c.message, 0), 0u) << error;
    EXPECT_NE(error.find("LevelBase.json"), std::string::npos) << error;
    // The message names two places, but it must still fit on one line.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
  // The rule is about managers alone: two more cameras, next to the one in the level base, are
  // accepted.
  std::string one = Write("one.json", R"({"objects": [{"name": "Cam", "components": {"Camera": {}}}, {"name": "Cam2", "components": {"Camera": {}}}]})"), error;
  EXPECT_TRUE(content::CheckLevelFile(one, &error)) << error;
}

// A FIFO or a folder would block the reader or never end: refused before it is opened.
TEST_F(LoaderTest, OnlyRegularFilesAreRead) {
  const fs::path fifo = dir_ / "level.fifo";
  // Nothing ever opens the other end of this FIFO, so a reader that opened it would wait forever
  // and the test would hang instead of failing.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const fs::path& path : {fifo, dir_}) {
    std::string error;
    EXPECT_FALSE(content::CheckLevelFile(path.string(), &error));
    EXPECT_EQ(error, path.string() + ": is not a regular file");
  }
}

// Goes through the folders rather than a fixed list, so a level added later is checked without a
// change here.
TEST_F(LoaderTest, EveryShippedAndTestLevelChecks) {
  std::vector<fs::path> files;
  // build.json lists scenes and is not a scene itself, so it would fail the check. A missing
  // folder makes the iterator throw, which fails the test.
  for (const char* folder : {"levels", "tests/levels"})
    for (const auto& entry : fs::directory_iterator(fs::path(CUBEPRESS_SOURCE_DIR) / folder))
      if (entry.path().extension() == ".json" && entry.path().filename() != "build.json") files.push_back(entry.path());
  // Keeps the loop below from passing with little or nothing to check.
  EXPECT_GE(files.size(), 4u);
  for (const fs::path& file : files) {
    std::string error;
    EXPECT_TRUE(content::CheckLevelFile(file.string(), &error)) << error;
  }
}

TEST(ResourcePathTest, OnlyPlainRelativePathsPass) {
  // The refused paths each break one rule, among them an empty path, a leading or trailing slash,
  // a "." or ".." step, a doubled slash, a backslash, a colon, a control character and letters
  // outside ASCII.
  const struct {
    const char* path;
    bool ok;
  } cases[] = {
      {"Prefabs/TouchDetector", true}, {"boxRound 1", true},  {"Assets/Materials/boxo.mat", true},
      {"", false},                     {"/abs", false},       {"a/../b", false},
      {"..", false},                   {"a//b", false},       {"a/", false},
      {"./a", false},                  {"a\\b", false},       {"C:x", false},
      {"a\nb", false},                 {"\xc3\xa9t\xc3\xa9", false},
  };
  // An empty result means the path is fine; otherwise the string describes the problem, so the
  // test only asks whether there is one.
  for (const auto& c : cases) EXPECT_EQ(content::ResourcePathProblem(c.path).empty(), c.ok) << c.path;
}

TEST(NearestNameTest, SuggestsOnlyLikelyTypos) {
  std::vector<std::string> names = {"pressed", "pressedForever", "originalScale", "right", "left"};
  // A missing letter, two swapped letters and a difference in case all count as typos. "presed"
  // must pick "pressed" and not the longer "pressedForever".
  EXPECT_EQ(content::NearestName("presed", names), "pressed");
  EXPECT_EQ(content::NearestName("rigth", names), "right");
  EXPECT_EQ(content::NearestName("PRESSED", names), "pressed");
  // An empty result means no suggestion. "scale" is the end of "originalScale" but too many
  // letters away from it, and "up" is close to none of the names.
  EXPECT_EQ(content::NearestName("scale", names), "");
  EXPECT_EQ(content::NearestName("up", names), "");
}

}  // namespace
