// Line pieces as a player meets them: the shipped templates on box faces, real taps, the pass after
// each turn, joins around box edges, and the networks in a dump.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/HeadlessRunner.h"
#include "features/connection/ConnectionLine.h"
#include "input/Guzik.h"
#include "input/GuzikTouchBlock.h"

namespace {

class LineLevelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app::RunnerOptions options;
    options.levelFile = std::string(CUBEPRESS_SOURCE_DIR) + "/tests/levels/lines.json";
    runner = std::make_unique<app::HeadlessRunner>(options);
    std::string error;
    ASSERT_TRUE(runner->Start(&error)) << error;
    for (int i = 0; i < 5 && runner->engine().activeSceneBuildIndex() != 1; ++i) runner->Frame();
    ASSERT_EQ(runner->engine().activeSceneBuildIndex(), 1);
    ASSERT_TRUE(runner->Settle());
  }

  void Tap(const std::string& name) {
    std::string error;
    ASSERT_TRUE(runner->Tap(name, &error)) << error;
    runner->Frames(30);
  }
  Guzik& Button(const std::string& name) { return *runner->FindObject(name)->GetComponent<Guzik>(); }
  bool Open(const std::string& button) { return !Button(button).touchBlock->isBlockMode; }

  // The dump's network that holds the piece, or null.
  nlohmann::json NetworkOf(const std::string& piece) {
    nlohmann::json dump = nlohmann::json::parse(runner->DumpState());
    for (const auto& network : dump["connectionLines"]["networks"])
      for (const auto& p : network["pieces"])
        if (p["path"].get<std::string>().ends_with("/" + piece)) return network;
    return nullptr;
  }

  std::unique_ptr<app::HeadlessRunner> runner;
};

TEST_F(LineLevelTest, ATappedPieceClosesItsLineAndItsButtonsOpen) {
  EXPECT_FALSE(Open("Gate A"));
  EXPECT_FALSE(Open("Gate B"));
  Tap("Gate A");
  EXPECT_FALSE(Button("Gate A").pressed);

  Tap("Line");
  EXPECT_TRUE(Open("Gate A"));
  EXPECT_TRUE(Open("Gate B"));
  EXPECT_FALSE(Open("Gate C"));
  Tap("Gate A");
  EXPECT_TRUE(Button("Gate A").pressed);

  // Turned back, the line breaks: the covers slide back and a pressed button stays down.
  Tap("Line");
  EXPECT_FALSE(Open("Gate A"));
  EXPECT_FALSE(Open("Gate B"));
  EXPECT_TRUE(Button("Gate A").pressed);
}

TEST_F(LineLevelTest, EndsJoinAroundTheEdgesOfABox) {
  Tap("Corner");
  EXPECT_TRUE(Open("Gate C"));
  EXPECT_FALSE(Open("Gate A"));
  nlohmann::json network = NetworkOf("Corner");
  ASSERT_TRUE(network.is_object());
  EXPECT_TRUE(network["closed"].get<bool>());
  EXPECT_EQ(network["pieces"].size(), 3u);
}

TEST_F(LineLevelTest, TheDumpShowsEveryNetworkWithItsJoinedEnds) {
  // Before any turn: the straight piece stands across the line, every piece on its own.
  nlohmann::json before = NetworkOf("Line");
  ASSERT_TRUE(before.is_object());
  EXPECT_FALSE(before["closed"].get<bool>());
  EXPECT_EQ(before["pieces"].size(), 1u);
  for (const auto& end : before["pieces"][0]["ends"]) EXPECT_TRUE(end["joined"].is_null());

  Tap("Line");
  nlohmann::json after = NetworkOf("Line");
  ASSERT_TRUE(after.is_object());
  EXPECT_TRUE(after["closed"].get<bool>());
  ASSERT_EQ(after["pieces"].size(), 3u);
  for (const auto& piece : after["pieces"]) {
    SCOPED_TRACE(piece["path"].get<std::string>());
    EXPECT_TRUE(piece["visible"].get<bool>());
    if (piece["terminator"].get<bool>()) {
      EXPECT_FALSE(piece["turns"].get<bool>());
      EXPECT_TRUE(piece["blockOpen"].get<bool>());
      EXPECT_TRUE(piece["blockConnected"].get<bool>());
    }
    for (const auto& end : piece["ends"]) EXPECT_TRUE(end["joined"].is_string());
  }
  // The straight piece's ends, named for where they pointed before the turn, now join both ends.
  nlohmann::json line;
  for (const auto& piece : after["pieces"])
    if (piece["path"].get<std::string>().ends_with("/Line")) line = piece;
  ASSERT_EQ(line["ends"].size(), 2u);
  EXPECT_TRUE(line["ends"][0]["path"].get<std::string>().ends_with("/Line/Halves/Up/Node"));
  EXPECT_TRUE(line["ends"][0]["joined"].get<std::string>().find("/End ") != std::string::npos);
  EXPECT_TRUE(line["ends"][1]["joined"].get<std::string>().find("/End ") != std::string::npos);
}

}  // namespace
