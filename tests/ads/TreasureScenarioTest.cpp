// Runs tests/scenarios/treasure.jsonl through the game binary, headless, on a small scene
// that holds one treasure button (given to the game as a content overlay).
#include "support/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The scene that replaces the menu: a canvas with a treasure button.
const char* kTreasureScene = R"({"objects": [
 {"name": "TreasureTest", "components": [
   {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeOffset": [0, 0]},
   {"type": "Canvas"}],
  "children": [
   {"name": "TreasureBtn", "components": [
     {"type": "RectTransform", "sizeOffset": [200, 120]},
     {"type": "Image", "color": [0.95, 0.75, 0.2, 1]},
     {"type": "Button"},
     {"type": "TreasureBtn"}]}]}]})";

} // namespace

// The game runs as a separate process, so the test can judge it only by its exit code and by the
// dump file the script writes.
TEST(TreasureScenario, ButtonOpensWindowTapsFillBarRewardIsRequestedAndWindowCloses) {
    // The process id keeps parallel runs apart. Ids are reused, so an old directory is removed
    // first, or its dump could pass for this run's.
    const auto dir = std::filesystem::temp_directory_path() / ("nightchase-treasure-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "overlay/Scenes");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // game starts.
    std::ofstream(dir / "overlay/Scenes/1_Menu.json") << kTreasureScene;

    const test::GameRun r =
        test::RunGame(dir.string(), "--scene 1 --content-overlay '" + (dir / "overlay").string() +
                                        "' --script '" GAME_SOURCE_DIR "/tests/scenarios/treasure.jsonl'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(dir / "treasure-dump.json");
    ASSERT_TRUE(in) << "the script's dump step wrote its file";
    // With exceptions switched off, broken JSON gives a discarded value, which the next line
    // checks.
    const nlohmann::json d = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(d.is_discarded());
    bool buttonShown = false;
    for (const auto& o : d["objects"]) {
        const std::string path = o["path"];
        // Finding the name at position 0 covers the window itself and everything below it.
        EXPECT_EQ(path.rfind("TreasureWnd", 0), std::string::npos) << "the window closed: " << path;
        buttonShown = buttonShown || path == "TreasureTest/TreasureBtn";
    }
    // An empty object list would pass the window check above; finding the button shows that the
    // right scene was dumped.
    EXPECT_TRUE(buttonShown);
    // A failed ASSERT returns before this line, so the files of such a run stay on disk.
    std::filesystem::remove_all(dir);
}
