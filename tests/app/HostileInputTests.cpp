// Broken, hostile and oversized input through the game binary: command lines, config files,
// scripts, content files and the settings store. None may crash the game, hang it or take
// its memory far past what a normal start needs; each is refused or skipped with a line that
// names it.
#include "support/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

using test::FreshRunDir;
using test::RunGame;

namespace {

namespace fs = std::filesystem;

// The rule for resident memory is 512 MB: far above a start (35 MB), far below what reading
// these inputs whole took (2 GB and more). The sanitizer build's runtime alone takes a start to
// about 550 MB (shadow memory and the quarantine of freed blocks), so that build alone gets a
// higher ceiling; it still catches a 1 GiB file read whole.
#ifdef GAME_SANITIZE_BUILD
constexpr long kMemoryCeilingMb = 1024;
#else
constexpr long kMemoryCeilingMb = 512;
#endif

// Peak resident memory of the largest game run so far in this test process, in MB.
long PeakChildMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss / 1024;
}

// The repository's start scene with extra root objects, as dir/overlay/Scenes/0_Start.json.
void WriteStartSceneWith(const std::string& dir, const nlohmann::json& extra) {
    nlohmann::json scene = nlohmann::json::parse(std::ifstream(GAME_SOURCE_DIR "/content/Scenes/0_Start.json"));
    for (const auto& o : extra) scene["objects"].push_back(o);
    fs::create_directories(dir + "/overlay/Scenes");
    std::ofstream(dir + "/overlay/Scenes/0_Start.json") << scene.dump();
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

} // namespace

// Each of these is refused before the first frame: exit code 2 and one line that names it.
TEST(HostileInputTest, BadFlagsFilesAndScriptStepsAreRefusedBeforeTheFirstFrame) {
    const std::string dir = FreshRunDir("hostile-refused");
    fs::create_directories(dir + "/folder");
    std::ofstream(dir + "/bom-range.json") << "\xEF\xBB\xBF{\"window.width\": 0}";
    std::ofstream(dir + "/nul.json") << std::string("{\"window.width\": 640}\0{}", 24);
    std::ofstream(dir + "/nul.cfg") << std::string("window.width=640\nrandom.seed=1\0", 31);
    std::ofstream(dir + "/afile") << "x";
    auto script = [&](const std::string& name, const std::string& line) {
        std::ofstream(dir + "/" + name + ".jsonl") << "{\"wait\": 1}\n" << line << "\n";
        return "--script " + name + ".jsonl";
    };
    struct Case {
        std::string args;
        std::string expected;
    } cases[] = {
        // "-1" is what no --frames means; asked for, a negative count ran forever.
        {"--frames -5", "--frames takes a frame count"},
        {"--fixed-dt nan --frames 1", "--fixed-dt must be in [0.0001, 1] seconds"},
        {"--fixed-dt nan --autoplay", "--fixed-dt must be in [0.0001, 1] seconds"},
        // Positive as a double, 0 as the float a frame's time is: a wait or the autoplay never ended.
        {"--fixed-dt 1e-300 --autoplay", "--fixed-dt must be in [0.0001, 1] seconds"},
        {"--fixed-dt 1e-60 --frames 1", "--fixed-dt must be in [0.0001, 1] seconds"},
        // A float still, but shorter than the physics step may be.
        {"--fixed-dt 0.00005 --frames 1", "--fixed-dt must be in [0.0001, 1] seconds"},
        {"--fixed-dt 0 --frames 1", "--fixed-dt must be in [0.0001, 1] seconds"},
        {"--fixed-dt 1.5 --frames 1", "--fixed-dt must be in [0.0001, 1] seconds"},
        {"--fixed-dt inf --frames 1", "--fixed-dt must be in [0.0001, 1] seconds"},
        // The log could not be written; the run went on and wrote it nowhere.
        {"--log-file afile/game.log --frames 1", "cannot open the log file afile/game.log"},
        {"--log-file folder --frames 1", "cannot open the log file folder"},
        // A device is read without end, a folder was taken for an empty file.
        {"--config /dev/zero --frames 1", "config file /dev/zero: not a regular file (a device, pipe or socket)"},
        {"--config folder --frames 1", "config file folder: not a regular file (a folder)"},
        {"--script /dev/zero", "scenario /dev/zero: not a regular file"},
        {"--script folder", "scenario folder: not a regular file (a folder)"},
        {"--content-overlay no-such-folder --frames 1", "--content-overlay no-such-folder: not a folder"},
        // A byte-order mark no longer hides the JSON: the value inside is read, and checked.
        {"--config bom-range.json --frames 1", "setting window.width=0 is out of range"},
        // A NUL used to end the text quietly.
        {"--config nul.json --frames 1", "nul.json:1:22: a NUL byte inside the text"},
        {"--config nul.cfg --frames 1", "nul.cfg:2:14: a NUL byte inside the text"},
        // Every step's arguments are checked at load, not when the step is reached.
        {script("setting", "{\"setting\": {\"coins\": [1, 2]}}"), "setting.jsonl:2: \"setting\" stores 32-bit"},
        {script("setting-big", "{\"setting\": {\"coins\": 1e300}}"), "setting-big.jsonl:2: \"setting\" stores"},
        {script("clock", "{\"clock\": \"tomorrow\"}"), "clock.jsonl:2: \"clock\" takes whole seconds"},
        {script("clock-far", "{\"clock\": 9223372036854775807}"), "clock-far.jsonl:2: \"clock\" takes whole"},
        {script("key", "{\"key\": \"Spcae\"}"), "key.jsonl:2: unknown key 'Spcae'"},
        {script("pilot", "{\"pilot\": \"lose\"}"), "pilot.jsonl:2: \"pilot\" takes \"win\""},
        {script("pilot-timeout", "{\"pilot\": \"win\", \"timeout\": \"long\"}"), "pilot-timeout.jsonl:2: \"timeout\""},
        {script("pilot-until", "{\"pilot\": \"win\", \"until\": 3}"), "pilot-until.jsonl:2: \"until\" takes a"},
        {script("walk", "{\"walk_to\": \"Totem#1\", \"timeout\": \"x\"}"), "walk.jsonl:2: \"timeout\" takes a number"},
        {script("face", "{\"face\": \"Totem#1\", \"reach\": [1]}"), "face.jsonl:2: \"reach\" takes a number"},
        {script("covered", "{\"covered_tap\": \"A/B\", \"by\": 3}"), "covered.jsonl:2: \"by\" takes 2 numbers"},
        {script("call", "{\"call\": \"ScenarioMgr.SwitchTo\"}"), "call.jsonl:2: \"call\": ScenarioMgr.SwitchTo takes 1"},
        {script("call-op", "{\"call\": \"ScenarioMgr.Fly\"}"), "call-op.jsonl:2: \"call\": ScenarioMgr has no op"},
        {script("call-class", "{\"call\": \"Nobody.Fly\"}"), "call-class.jsonl:2: \"call\": no component class"},
        // The arguments' types and ranges too: a string failed only when reached (exit 3), and
        // 1e300 was cast to an integer.
        {script("call-string", "{\"call\": \"ScenarioMgr.SwitchTo\", \"args\": [\"x\"]}"),
         "call-string.jsonl:2: \"call\": ScenarioMgr.SwitchTo argument 1 (integer): expected an integer, found string"},
        {script("call-huge", "{\"call\": \"ScenarioMgr.SwitchTo\", \"args\": [1e300]}"),
         "call-huge.jsonl:2: \"call\": ScenarioMgr.SwitchTo argument 1 (integer): expected an integer, found the"},
    };
    for (const Case& c : cases) {
        const test::GameRun r = RunGame(dir, c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.args << "\n" << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << c.args << ": one line\n" << r.output;
    }
    EXPECT_LT(PeakChildMegabytes(), kMemoryCeilingMb) << "no refusal read a device or a huge file first";
}

TEST(HostileInputTest, AConfigFileWithAByteOrderMarkIsRead) {
    const std::string dir = FreshRunDir("hostile-bom");
    std::ofstream(dir + "/bom.json") << "\xEF\xBB\xBF{\"random.seed\": 7, \"window.width\": 800}";
    const test::GameRun r = RunGame(dir, "--config bom.json --frames 2 --dump state.json");
    ASSERT_EQ(r.exitCode, 0) << r.output;
}

// Wrong JSON types in content are logged with the file and skipped: a live reference of
// strings aborted the process, an integer field given 1e30 was cast out of range.
TEST(HostileInputTest, WrongTypesInASceneAreLoggedAndSkipped) {
    const std::string dir = FreshRunDir("hostile-types");
    WriteStartSceneWith(dir, nlohmann::json::parse(R"([
        {"name": "BadToggle", "components": [{"type": "Toggle", "graphic": {"live": ["a", "b"]}}]},
        {"name": "BadLive", "components": [{"type": "Toggle", "graphic": {"live": [1]}}]},
        {"name": "BadCanvas", "components": [{"type": "Canvas", "sortingOrder": 1e30}]},
        {"name": "BadText", "components": [{"type": "Text", "alignment": 18446744073709551615}]},
        {"name": "Fine", "components": [{"type": "Toggle"}]}
    ])"));
    const test::GameRun r = RunGame(dir, "--content-overlay overlay --frames 5 --dump state.json");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("0_Start.json: object 'BadToggle' component 'Toggle' field 'graphic': a live reference "
                            "is [slot, serial], two whole numbers; found [\"a\",\"b\"]"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("object 'BadLive' component 'Toggle' field 'graphic': a live reference"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("object 'BadCanvas' component 'Canvas' field 'sortingOrder': integer 1e+30 is out of range"),
              std::string::npos)
        << r.output;
    // An enum field took any integer.
    EXPECT_NE(r.output.find("0_Start.json: object 'BadText' component 'Text' field 'alignment': 18446744073709551615 "
                            "is not a value of the field's enumeration (0, 1, 2, 3, 4, 5, 6, 7, 8)"),
              std::string::npos)
        << r.output;
    const nlohmann::json d = nlohmann::json::parse(std::ifstream(dir + "/state.json"));
    bool fine = false;
    for (const auto& o : d["objects"]) fine = fine || o["path"] == "Fine";
    EXPECT_TRUE(fine) << "the rest of the scene loaded";
}

// A 1 GiB scene was read whole (2 GB resident) before the size limit refused it; now its
// size is looked at first.
TEST(HostileInputTest, AnOversizedFirstSceneIsRefusedWithoutReadingIt) {
    const std::string dir = FreshRunDir("hostile-huge");
    fs::create_directories(dir + "/overlay/Scenes");
    { std::ofstream(dir + "/overlay/Scenes/0_Start.json") << "{\"objects\": ["; }
    fs::resize_file(dir + "/overlay/Scenes/0_Start.json", uintmax_t(1) << 30); // sparse: no disk used
    const test::GameRun r = RunGame(dir, "--content-overlay overlay --frames 5");
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("0_Start.json: 1073741824 bytes, more than the limit of 8388608"), std::string::npos)
        << r.output;
    EXPECT_LT(PeakChildMegabytes(), kMemoryCeilingMb);
    fs::remove_all(dir);
}

// Templates of eight children each, seven deep: 300,000 objects from one line of a scene.
// One load makes at most content.maxObjects (100,000) and names the template that went past.
TEST(HostileInputTest, TemplateFanOutStopsAtTheObjectLimitAndNamesTheTemplate) {
    const std::string dir = FreshRunDir("hostile-fanout");
    fs::create_directories(dir + "/overlay/Resources/Fan");
    constexpr int kLevels = 7;
    for (int level = 0; level < kLevels; ++level) {
        nlohmann::json root = {{"name", "L" + std::to_string(level)}};
        if (level + 1 < kLevels) {
            root["children"] = nlohmann::json::array();
            for (int i = 0; i < 8; ++i)
                root["children"].push_back({{"template", "Fan/L" + std::to_string(level + 1)}});
        }
        std::ofstream(dir + "/overlay/Resources/Fan/L" + std::to_string(level) + ".json")
            << nlohmann::json{{"objects", nlohmann::json::array({root})}}.dump();
    }
    WriteStartSceneWith(dir, nlohmann::json::array({{{"name", "Fan"}, {"template", "Fan/L0"}}}));
    const test::GameRun r = RunGame(dir, "--content-overlay overlay --frames 3");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string said = "one load makes at most 100000 objects (content.maxObjects); template 'Fan/L0' -> 'Fan/L1'";
    EXPECT_EQ(Count(r.output, said), 1u) << "said once, naming the template chain\n" << r.output.substr(0, 4000);
    EXPECT_LT(PeakChildMegabytes(), kMemoryCeilingMb);

    // The bound is a setting.
    const test::GameRun small = RunGame(dir, "--content-overlay overlay --frames 3 --set content.maxObjects=2000");
    ASSERT_EQ(small.exitCode, 0) << small.output;
    EXPECT_EQ(Count(small.output, "one load makes at most 2000 objects"), 1u) << small.output.substr(0, 4000);
}

// Exit code 4: the run finished but could not write what it had to.
TEST(HostileInputTest, ARunThatCouldNotWriteItsDumpOrItsStoredValuesEndsWithExitCodeFour) {
    const std::string dir = FreshRunDir("hostile-write");
    test::GameRun r = RunGame(dir, "--frames 2 --dump no-such-folder/state.json");
    EXPECT_EQ(r.exitCode, 4) << r.output;

    // The store exists; another process then holds its write lock for the whole run.
    ASSERT_EQ(RunGame(dir, "--frames 2").exitCode, 0);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir + "/data/settings.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::ofstream(dir + "/set.jsonl") << "{\"setting\": {\"CurrentCoinNum\": 4321}}\n{\"frames\": 2}\n";
    r = RunGame(dir, "--script set.jsonl");
    EXPECT_EQ(r.exitCode, 4) << r.output;
    EXPECT_NE(r.output.find("values could not be written"), std::string::npos) << r.output;
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The store holds consent, balances and a device id: owner-only whatever the umask.
TEST(HostileInputTest, TheDataFolderAndTheStoreAreTheOwnersOnly) {
    const std::string dir = FreshRunDir("hostile-umask");
    const std::string cmd = "cd '" + dir + "' && umask 000 && ALSOFT_DRIVERS=null '" GAME_BINARY
                            "' --headless --content '" GAME_SOURCE_DIR "/content' --data-dir '" + dir +
                            "/data/nightchase' --set startup.consent=1 --frames 2 >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    struct stat st {};
    ASSERT_EQ(::stat((dir + "/data").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "every folder made for the store";
    ASSERT_EQ(::stat((dir + "/data/nightchase").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((dir + "/data/nightchase/settings.db").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    for (const char* side : {"-wal", "-shm"})
        if (::stat((dir + "/data/nightchase/settings.db" + side).c_str(), &st) == 0) {
            EXPECT_EQ(st.st_mode & 0077, 0u) << side;
        }
}

// A damaged GameFont.ttf opened and drew nothing, silently. Windowed (on SDL's offscreen
// driver), where text is drawn.
TEST(HostileInputTest, ABrokenGameFontIsNamedAndTheSystemFontUsedElseTheStartEndsWithExitCodeTwo) {
    const std::string dir = FreshRunDir("hostile-font");
    fs::create_directories(dir + "/overlay/Fonts");
    std::ifstream in(GAME_SOURCE_DIR "/content/Fonts/GameFont.ttf", std::ios::binary);
    std::string font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(font.size(), 10000u);
    std::string flipped = font;
    for (size_t i = font.size() / 2; i < font.size(); i += 101) flipped[i] = char(flipped[i] ^ 0x5A);
    auto windowed = [&](const std::string& args) {
        const std::string cmd = "cd '" + dir +
                                "' && ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen '" GAME_BINARY
                                "' --content '" GAME_SOURCE_DIR "/content' --data-dir data --set startup.consent=1 "
                                "--content-overlay overlay " +
                                args + " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        std::string out;
        char buf[4096];
        while (size_t n = fread(buf, 1, sizeof(buf), p)) out.append(buf, n);
        const int status = pclose(p);
        return test::GameRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
    };
    const struct {
        const char* what;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"truncated", font.substr(0, font.size() * 2 / 3), "runs past the end of the file"},
        {"bit-flipped", flipped, "does not match its checksum"},
    };
    for (const auto& c : cases) {
        std::ofstream(dir + "/overlay/Fonts/GameFont.ttf", std::ios::binary | std::ios::trunc) << c.bytes;
        test::GameRun r = windowed("--frames 10");
        EXPECT_EQ(r.exitCode, 0) << c.what << "\n" << r.output;
        EXPECT_NE(r.output.find("cannot open font overlay/Fonts/GameFont.ttf face 0"), std::string::npos)
            << c.what << "\n" << r.output;
        EXPECT_NE(r.output.find(c.why), std::string::npos) << c.what << "\n" << r.output;
        EXPECT_NE(r.output.find("using the font /usr/share/fonts/truetype/wqy/wqy-microhei.ttc instead"),
                  std::string::npos)
            << c.what << "\n" << r.output;
        // A platform with no system font: the start ends.
        r = windowed("--frames 10 --set render.systemFont=");
        EXPECT_EQ(r.exitCode, 2) << c.what << "\n" << r.output;
        EXPECT_EQ(Count(r.output, "no font can be opened, so no text could show"), 1u) << c.what << "\n" << r.output;
    }
}

// A label whose alignment is the smallest integer overflowed the layout cache's hash (the
// sanitizer build reports it, and an undefined-behaviour report fails the run). Content can no
// longer give it (the field is refused and keeps its default); the label is still drawn.
TEST(HostileInputTest, ALabelWithAnExtremeAlignmentIsDrawn) {
    const std::string dir = FreshRunDir("hostile-align");
    nlohmann::json scene = nlohmann::json::parse(std::ifstream(GAME_SOURCE_DIR "/content/Scenes/0_Start.json"));
    // Under the start scene's canvas, so it is laid out and drawn.
    nlohmann::json label = nlohmann::json::parse(R"({"name": "Odd", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeOffset": [0, 0]},
        {"type": "Text", "text": "0", "alignment": -2147483648}]})");
    bool placed = false;
    for (auto& o : scene["objects"])
        if (o["name"] == "GameEntry")
            for (auto& c : o["children"])
                if (c["name"] == "Canvas") {
                    c["children"].push_back(label);
                    placed = true;
                }
    ASSERT_TRUE(placed);
    fs::create_directories(dir + "/overlay/Scenes");
    std::ofstream(dir + "/overlay/Scenes/0_Start.json") << scene.dump();
    const test::GameRun r = RunGame(dir, "--content-overlay overlay --frames 3 --screenshot shot.png");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("runtime error"), std::string::npos) << r.output;
    EXPECT_TRUE(fs::exists(dir + "/shot.png"));
}

// Exit code 4 for each file the run had to write at its end and could not, with one log line
// naming it: a screenshot that could not be written ended with 0, and stb's writer took a full
// disk for a written file; a dump to a full disk said nothing.
TEST(HostileInputTest, AScreenshotOrDumpThatCannotBeWrittenEndsWithExitCodeFourAndOneLineNamingIt) {
    const std::string dir = FreshRunDir("hostile-exit-files");
    std::ofstream(dir + "/afile") << "x";
    const struct {
        const char* args;
        const char* said;
    } cases[] = {
        {"--screenshot afile/shot.png", "screenshot afile/shot.png not written: afile/shot.png: Not a directory"},
        {"--screenshot /dev/full", "screenshot /dev/full not written: /dev/full: No space left on device"},
        {"--dump /dev/full", "state dump not written: /dev/full: No space left on device"},
        {"--dump no-such-folder/state.json",
         "state dump not written: no-such-folder/state.json: No such file or directory"},
    };
    for (const auto& c : cases) {
        const test::GameRun r = RunGame(dir, std::string("--frames 2 ") + c.args);
        EXPECT_EQ(r.exitCode, 4) << c.args << "\n" << r.output;
        EXPECT_EQ(Count(r.output, c.said), 1u) << c.args << "\n" << r.output;
        EXPECT_EQ(Count(r.output, "not written"), 1u) << c.args << ": one line\n" << r.output;
    }
}
