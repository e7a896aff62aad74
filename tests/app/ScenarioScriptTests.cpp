// Runs committed scenario scripts through the game binary, headless, as CI and a tester would.
#include "support/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

using test::FreshRunDir;
using test::RunGame;
using test::RunScript;

// Starts the game binary as a separate process and judges it by its exit code, its output and the
// files it leaves. Tests take a directory from FreshRunDir, write any scripts, configs, stores or
// overlays they need into it, and then run the game there, so inputs can be named by relative
// path. Exit code 0 means the run completed, 2 that the start was refused and 3 that a script
// expectation failed. State dumps are parsed as JSON, and messages are matched as substrings of
// the captured output.
TEST(ScenarioScriptTest, SpineScriptGoesStartMenuLevelMenu) {
    const std::string dir = FreshRunDir("spine");
    // Wall time is only recorded as a test property, never compared with a limit, so a slow
    // machine cannot fail the test.
    const auto start = std::chrono::steady_clock::now();
    test::GameRun r = RunScript(dir, "spine");
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A fatal assertion, because after a failed run there may be no dump to read, and the output
    // explains the failure better than a missing file.
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(dir + "/spine-dump.json");
    ASSERT_TRUE(in) << "the script's dump step wrote its file";
    nlohmann::json d = nlohmann::json::parse(in);
    EXPECT_EQ(d["scene"], 1);
    EXPECT_EQ(d["openedGroups"], nlohmann::json::array({"MenuGroup"}));
    EXPECT_EQ(d["windows"]["MenuWnd"], true);
    EXPECT_GT(d["gameTime"].get<double>(), 8.0) << "two switches of at least four seconds each";
    RecordProperty("wall_seconds", std::to_string(wall));
}

// The first step waits for the menu scene, and the second claims its window is closed when it is
// open. The message must give the script line, counted from 1, with both the expected and the
// found value.
TEST(ScenarioScriptTest, FailedExpectationEndsWithExitCodeThreeAndSaysWhatWasFound) {
    const std::string dir = FreshRunDir("fail");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the game opens it. The other inputs written this way rely on the same thing.
    std::ofstream(dir + "/bad.jsonl")
        << "{\"until\": {\"scene\": 1}, \"timeout\": 10}\n{\"expect\": {\"window:MenuWnd\": false}}\n";
    test::GameRun r = RunGame(dir, "--script bad.jsonl");
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.output.find("bad.jsonl:2: expected window:MenuWnd = false, found true"), std::string::npos) << r.output;
}

// Everything wrong with a command line, a config file or a script is found before the first
// frame: exit code 2 and one line that names it.
TEST(ScenarioScriptTest, BadCommandLinesConfigsAndScriptsAreRefusedBeforeTheFirstFrame) {
    const std::string dir = FreshRunDir("bad");
    std::ofstream(dir + "/broken.jsonl") << "{\"wait\": 1}\nnot json\n";
    std::ofstream(dir + "/unknown.jsonl") << "{\"wait\": 1}\n{\"fly\": 3}\n";
    std::ofstream(dir + "/badwait.jsonl") << "{\"wait\": \"soon\"}\n";
    std::ofstream(dir + "/badprint.jsonl") << "{\"print\": \"position:Player\"}\n";
    std::ofstream(dir + "/baddrag.jsonl") << "{\"wait\": 1}\n{\"drag\": \"MoveStick.handle\", \"by\": [1]}\n";
    std::ofstream(dir + "/bad.json") << "{\"window.width\": 640,\n \"window.vsync\" false}";
    std::ofstream(dir + "/range.cfg") << "window.width=0\n";
    // One refused start: the arguments to pass, and a piece of text the output must contain, not
    // the whole line.
    struct Case {
        std::string args;
        std::string expected;
    } cases[] = {
        {"--frames abc", "--frames"},
        {"--bogus", "--bogus"},
        {"--scene 99", "--scene 99: no such scene (the build list has 0-9)"},
        {"--scene -1", "--scene -1: no such scene"},
        {"--set novalue --frames 1", "--set expects key=value, got 'novalue'"},
        {"--set window.width=0 --frames 1", "setting window.width=0 is out of range"},
        {"--set window.width=wide --frames 1", "setting window.width must be a whole number, got 'wide'"},
        {"--set window.widht=640 --frames 1", "unknown setting 'window.widht' (nearest known: 'window.width')"},
        // The host, start-up and pilot settings are checked where they are read, like the engine's.
        {"--set host.kind=pigeon --frames 1", "setting host.kind must be one of none, substitute, pipe, jni"},
        {"--set host.channel=9 --frames 1", "setting host.channel=9 is out of range (0 to 6)"},
        {"--set autoplay.last=abc --frames 1", "setting autoplay.last must be a whole number, got 'abc'"},
        {"--set startup.consnet=1 --frames 1", "nearest known: 'startup.consent'"},
        {"--config bad.json --frames 1", "bad.json:2:17: syntax error"},
        {"--config range.cfg --frames 1", "setting window.width=0 is out of range"},
        {"--config missing.cfg --frames 1", "cannot open config file missing.cfg"},
        {"--script broken.jsonl", "broken.jsonl:2:1: a step is one JSON object per line"},
        {"--script unknown.jsonl", "unknown.jsonl:2: unknown step {\"fly\":3}"},
        {"--script badwait.jsonl", "badwait.jsonl:1: \"wait\" takes game seconds"},
        {"--script badprint.jsonl", "badprint.jsonl:1: \"print\" takes an array of condition keys"},
        {"--script baddrag.jsonl", "baddrag.jsonl:2: \"by\" takes 2 numbers"},
    };
    for (const Case& c : cases) {
        const test::GameRun r = RunGame(dir, c.args);
        // Non-fatal checks let the remaining cases run after one fails; the arguments in the
        // message tell which case it was.
        EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.args << "\n" << r.output;
        // Counting newlines rejects a second message as well as one that lacks its line end.
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << c.args << ": one line\n" << r.output;
    }
}

// A broken first scene ends the start; so does a window that cannot open in a windowed run.
TEST(ScenarioScriptTest, ABrokenFirstSceneOrNoWindowEndsTheStartWithExitCodeTwo) {
    const std::string dir = FreshRunDir("nostart");
    std::filesystem::create_directories(dir + "/overlay/Scenes");
    std::ofstream(dir + "/overlay/Scenes/0_Start.json") << "{\"objects\": [\n  {\"name\": \"Boot\",}\n]}";
    test::GameRun r = RunGame(dir, "--content-overlay overlay --frames 5");
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("0_Start.json:2:19: syntax error"), std::string::npos) << r.output;

    // No --headless: a display driver that does not exist.
    const std::string cmd = "cd '" + dir +
                            "' && SDL_VIDEODRIVER=no-such-driver ALSOFT_DRIVERS=null '" GAME_BINARY
                            "' --content '" GAME_SOURCE_DIR "/content' --data-dir data --frames 5 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_TRUE(p);
    std::string out;
    // The output is drained to its end before pclose; closing early could kill the game with a
    // signal on its next write, and its exit code would be lost.
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof(buf), p)) out.append(buf, n);
    const int status = pclose(p);
    // pclose returns a wait status, not the exit code, so it must be unpacked. WIFEXITED comes
    // first because WEXITSTATUS means nothing after death by signal.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << out;
    EXPECT_NE(out.find("no window"), std::string::npos) << out;
}

// A corrupt settings store is moved aside, a fresh one starts, and the player is told once.
TEST(ScenarioScriptTest, ACorruptSettingsStoreIsReplacedAndThePlayerIsTold) {
    const std::string dir = FreshRunDir("corrupt");
    // An output stream does not create missing directories, so without this the corrupt store
    // would silently not be written.
    std::filesystem::create_directories(dir + "/data");
    std::ofstream(dir + "/data/settings.db") << std::string(4096, 'z');
    // The until step waits for the message to appear, then logcount demands exactly one, so a
    // repeated notice fails the script with a non-zero exit.
    std::ofstream(dir + "/toast.jsonl")
        << "{\"until\": {\"scene\": 1}, \"timeout\": 20}\n"
           "{\"until\": {\"log\": \"settings store was corrupt\"}, \"timeout\": 10}\n"
           "{\"expect\": {\"logcount:settings store was corrupt and started afresh\": 1}}\n";
    test::GameRun r = RunGame(dir, "--script toast.jsonl");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    bool kept = false;
    // rfind with position 0 can match only at the start, which makes it a prefix test; whatever
    // follows the hyphen is left open.
    for (const auto& e : std::filesystem::directory_iterator(dir + "/data"))
        kept = kept || e.path().filename().string().rfind("settings.db.corrupt-", 0) == 0;
    EXPECT_TRUE(kept) << "the broken file is kept beside the fresh store";
    // The same directory is used again on purpose, so this run opens the store the first one left
    // behind.
    r = RunGame(dir, "--frames 2");
    EXPECT_EQ(r.output.find("was corrupt"), std::string::npos) << "the fresh store opens cleanly\n" << r.output;
}

TEST(ScenarioScriptTest, HeadlessRunOfSixHundredFramesExitsCleanlyAndDumpsState) {
    const std::string dir = FreshRunDir("frames");
    test::GameRun r = RunGame(dir, "--frames 600 --dump state.json --set random.seed=7");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    nlohmann::json d = nlohmann::json::parse(std::ifstream(dir + "/state.json"));
    EXPECT_EQ(d["frame"], 600);
    // 600 frames in 10 seconds is 1/60 second of game time per frame, however fast the frames are
    // computed. The tolerance absorbs rounding in the sum.
    EXPECT_NEAR(d["gameTime"].get<double>(), 10.0, 1e-3);
    EXPECT_TRUE(d["objects"].is_array());
    EXPECT_FALSE(d["objects"].empty());
}

// The checks themselves live in the flow_windows script; a failed expectation there surfaces here
// as a non-zero exit code.
TEST(ScenarioScriptTest, FlowWindowsPauseReviveAndRestart) {
    const std::string dir = FreshRunDir("flow");
    test::GameRun r = RunScript(dir, "flow_windows");
    ASSERT_EQ(r.exitCode, 0) << r.output;
}

namespace {

// A binary glTF around `json` with a 36-byte buffer of zeros (three positions).
std::string Glb(std::string json) {
    while (json.size() % 4) json += ' ';
    const std::string bin(36, '\0');
    std::string out = "glTF";
    // Appends the value in the host's byte order. GLB fields are little-endian, so this needs a
    // little-endian host.
    auto u32 = [&out](uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    u32(2);
    // Total file length: a 12-byte header, then two chunks with 8 bytes of header each. With 100
    // bytes of JSON that is 12 + 8 + 100 + 8 + 36 = 164. The JSON size must already include its
    // padding.
    u32(uint32_t(12 + 8 + json.size() + 8 + bin.size()));
    u32(uint32_t(json.size()));
    u32(0x4E4F534A); // JSON
    out += json;
    u32(uint32_t(bin.size()));
    u32(0x004E4942); // BIN
    out += bin;
    return out;
}

} // namespace

// Models from an overlay that do not add up are named in the log and left out; the game goes on.
TEST(ScenarioScriptTest, BrokenModelsAreLoggedWithTheirNameAndSkipped) {
    const std::string dir = FreshRunDir("badmodels");
    std::filesystem::create_directories(dir + "/overlay/Resources/Models");
    // Splices three parts into one otherwise valid model. Accessor 0 fits: 3 positions of 12 bytes
    // fill the 36-byte view. Accessor 1 claims 100000000 positions, or 1.2 billion bytes, from the
    // same view.
    auto model = [](const std::string& accessor, const std::string& buffer, const std::string& nodes) {
        return Glb(R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[)" + nodes +
                   R"(],"meshes":[{"primitives":[{"attributes":{"POSITION":)" + accessor +
                   R"(}}]}],"buffers":[)" + buffer +
                   R"(],"bufferViews":[{"buffer":0,"byteLength":36}],"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},{"bufferView":0,"componentType":5126,"count":100000000,"type":"VEC3"}]})");
    };
    const std::string inBin = R"({"byteLength":36})";
    // Each file breaks one thing. Rock asks for accessor 999 of two, Tree uses the oversized
    // accessor, and Lever's node 0 lists itself as a child.
    std::ofstream(dir + "/overlay/Resources/Models/Rock.glb", std::ios::binary) << model("999", inBin, R"({"mesh":0})");
    std::ofstream(dir + "/overlay/Resources/Models/Tree.glb", std::ios::binary) << model("1", inBin, R"({"mesh":0})");
    std::ofstream(dir + "/overlay/Resources/Models/Lever.glb", std::ios::binary)
        << model("0", inBin, R"({"mesh":0,"children":[0,0]})");
    // Crate's buffer points at a file outside the overlay instead of using the binary chunk.
    std::ofstream(dir + "/overlay/Resources/Models/Crate.glb", std::ios::binary)
        << model("0", R"({"byteLength":36,"uri":"../../../../../../../../etc/hostname"})", R"({"mesh":0})");
    // The script goes on into scene 2 and plays for a second, so exit code 0 shows that the level
    // still runs with these models left out.
    std::ofstream(dir + "/play.jsonl") << "{\"until\": {\"scene\": 1, \"window:MenuWnd\": true}, \"timeout\": 15}\n"
                                          "{\"call\": \"ScenarioMgr.SwitchTo\", \"args\": [2]}\n"
                                          "{\"until\": {\"scene\": 2, \"window:ControllerWnd\": true}, \"timeout\": 15}\n"
                                          "{\"wait\": 1}\n{\"quit\": 0}\n";
    const test::GameRun r = RunGame(dir, "--content-overlay overlay --script play.jsonl");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    for (const char* name : {"Rock.glb", "Tree.glb", "Lever.glb", "Crate.glb"}) {
        const std::string line = "overlay/Resources/Models/" + std::string(name);
        EXPECT_NE(r.output.find(line), std::string::npos) << name << " is named in the log\n" << r.output;
    }
    // Three of the faults are also checked by their reason; Crate is checked by name alone.
    EXPECT_NE(r.output.find("does not exist"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("more than its 36 bytes hold"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("cycle"), std::string::npos) << r.output;
}
