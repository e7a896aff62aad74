// The start screens through the game binary, as a player meets them: first start, a later
// start, disagreeing, the privacy window in both orientations and deleting the account.
#include "support/GameRun.h"

#include "engine/storage/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// First and later starts get this same flag, so only the script and what the run folder already
// holds tell them apart.
const std::string kFirstStart = "--set startup.consent=0";

// Reads stored settings the way the next start would.
struct Store {
    // Opens the process-wide settings on the file the game left behind, so make one only after a
    // run has ended and keep no two alive at once. A failed open is recorded without stopping the
    // test, as a fatal assertion cannot be used in a constructor.
    explicit Store(const std::string& dir) {
        EXPECT_EQ(engine::Settings::Open(dir + "/data/settings.db"), engine::SettingsOpen::Opened);
    }
    ~Store() { engine::Settings::Close(); }
};

std::vector<std::string> Listing(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    // A missing folder counts as empty, so the account test accepts a data folder that was removed
    // as well as one that was emptied.
    if (!fs::exists(dir, ec)) return names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
}

} // namespace

TEST(StartScreenScenario, FirstStartAgreesAndALaterStartGoesStraightOnKeepingEverything) {
    const std::string dir = test::FreshRunDir("startup-first");
    test::GameRun r = test::RunScript(dir, "startup_first_start", kFirstStart);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(fs::exists(dir + "/shots/advice.png"));
    EXPECT_TRUE(fs::exists(dir + "/shots/agreement.png"));
    {
        // The inner scope closes the store before the second run starts; otherwise this process
        // would still hold the database while the game opens it.
        Store s(dir);
        EXPECT_EQ(engine::Settings::GetInt("vlek"), 1);
        engine::Settings::SetInt("CurrentCoinNum", 1234); // earned in the first session
    }
    r = test::RunScript(dir, "startup_second_start", kFirstStart);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Store s(dir);
    EXPECT_EQ(engine::Settings::GetInt("CurrentCoinNum"), 1234) << "a start with consent deletes nothing";
}

TEST(StartScreenScenario, DisagreeingStaysOnTheAgreementUntilThePlayerQuits) {
    const std::string dir = test::FreshRunDir("startup-disagree");
    const test::GameRun r = test::RunScript(dir, "startup_disagree", kFirstStart);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Store s(dir);
    // Checks that the key is absent, not its value, so even a stored 0 would fail.
    EXPECT_FALSE(engine::Settings::HasKey("vlek"));
}

// The privacy window's sizes for each screen shape, checked inside the run.
TEST(StartScreenScenario, PrivacyWindowInPortraitAndLandscape) {
    // The last three fields are JSON arrays kept as text, spliced unquoted into the expectation
    // line below.
    struct Shape {
        const char* name;
        const char* flags;
        const char* panel;
        const char* reference;
        const char* scroll;
    };
    const Shape shapes[] = {
        {"landscape", "", "[960.0,400.0]", "[1280.0,720.0]", "[1280.0,300.0]"},
        {"portrait", "--set window.portrait=true", "[640.0,820.0]", "[720.0,1280.0]", "[720.0,700.0]"},
    };
    std::ifstream in(std::string(GAME_SOURCE_DIR) + "/tests/scenarios/startup_privacy_window.jsonl");
    std::stringstream committed;
    committed << in.rdbuf();
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        const std::string dir = test::FreshRunDir(std::string("startup-privacy-") + s.name);
        std::string script = committed.str();
        const std::string sizes = std::string("{\"expect\": {\"object:PrivacyWnd/Panel/RectTransform.sizeOffset\": ") +
                                  s.panel + ", \"object:PrivacyWnd/CanvasScaler.referenceResolution\": " + s.reference +
                                  ", \"object:PrivacyWnd/Scroll View/RectTransform.sizeOffset\": " + s.scroll + "}}\n";
        // The size check goes right before the first dump step and ends in a newline, so the
        // script keeps one JSON object per line. If the scenario could not be read, the text is
        // empty, nothing is found and the test ends here.
        const size_t at = script.find("{\"dump\"");
        ASSERT_NE(at, std::string::npos);
        script.insert(at, sizes);
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the script before the game reads it.
        std::ofstream(dir + "/privacy.jsonl") << script;
        const test::GameRun r = test::RunGame(dir, std::string("--script privacy.jsonl ") + s.flags);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_TRUE(fs::exists(dir + "/shots/privacy.png"));
    }
}

TEST(StartScreenScenario, DeletingTheAccountEmptiesTheDataFolderAndTheNextStartIsAFirstStart) {
    const std::string dir = test::FreshRunDir("startup-logoff");
    // A paid-campaign Huawei build: the reporter stores its keys too.
    test::GameRun r = test::RunScript(dir, "startup_logoff", "--set ads.paramIndex=3");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Proves the reporter did create an identifier, so the empty listing below means deletion and
    // not that nothing was ever written.
    EXPECT_NE(r.output.find("[GameBehavior] Generated new UUID: "), std::string::npos) << r.output;
    EXPECT_EQ(Listing(dir + "/data"), std::vector<std::string>{}) << "nothing the game wrote is left";

    // Reuses the same folder on purpose: an identifier that survived the deletion would be loaded
    // here and show in the output.
    r = test::RunScript(dir, "startup_first_start", kFirstStart + " --set ads.paramIndex=3");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("Loaded existing UUID"), std::string::npos) << "a new installation";
}
