// The game's executable: command line, configuration, boot, frame loop.
#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Config.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/host/Host.h"
#include "engine/platform/MainLoop.h"
#include "engine/render/RenderSystem.h"
#include "engine/scenario/Scenario.h"
#include "engine/storage/Settings.h"
#include "foundation/ScenarioMgr.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

// Settings read here.
ENGINE_CONFIG_BOOL("autoplay");
ENGINE_CONFIG_FLOAT("window.maxFps", 0.0, 1000.0);
ENGINE_CONFIG_FLOAT("window.backgroundFps", 0.0, 1000.0);
ENGINE_CONFIG_INT("random.seed", -2147483648.0, 2147483647.0);
// Fixed-time frames run for each displayed frame (tests in the browser run the game faster
// than real time with it); 1, the default, runs one frame of real time.
ENGINE_CONFIG_INT("window.framesPerDisplayFrame", 1, 64);

#ifndef GAME_CONTENT_DIR
#define GAME_CONTENT_DIR "content"
#endif

namespace fs = std::filesystem;

namespace {

std::string DefaultDataDir() {
#ifdef __EMSCRIPTEN__
    return "/data"; // the page mounts the browser's IndexedDB store here
#endif
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / "nightchase").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local/share/nightchase").string();
    return "nightchase-data";
}

std::string DefaultContentDir() {
#ifdef __EMSCRIPTEN__
    return "/content"; // the packed content
#endif
    std::error_code ec;
    if (fs::is_directory("content/Scenes", ec)) return "content";
    return GAME_CONTENT_DIR;
}

// A refusal found before the first frame: one line on standard error, exit code 2.
int Refuse(const std::string& why) {
    std::cerr << "nightchase: " << why << std::endl;
    return 2;
}

bool HasDisplay() {
#ifdef __EMSCRIPTEN__
    return true; // the page's canvas
#endif
    const char* d = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    const char* v = std::getenv("SDL_VIDEODRIVER");
    return (d && *d) || (w && *w) || (v && *v);
}

// The shortest headless frame is the physics step's own floor (physics.fixedDeltaTime); a
// shorter one became 0 as a float (1e-300) and a timed wait or the autoplay never ended.
constexpr double kMinFixedDt = 0.0001;
constexpr double kMaxFixedDt = 1.0;

// What the command line asks for.
struct CommandLine {
    bool headless = false;
    bool autoplay = false;
    long frames = -1;
    double fixedDt = 1.0 / 60.0;
    std::string dataDir = DefaultDataDir();
    std::string logFile, configFile, overlay, script, dump, screenshot;
    std::string contentDir = DefaultContentDir();
    int scene = 0;
    std::vector<std::string> sets;
};

// Reads the command line; an exit code when the run ends here (help, or a refusal).
std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& cmd) {
    CLI::App app{"Night chase: a first-person chase game"};
    app.add_flag("--headless", cmd.headless, "Run without a window (also when there is no display)");
    app.add_flag("--autoplay", cmd.autoplay,
                 "Play levels 1 to 8 with the test pilot and report each (setting autoplay=1)");
    app.add_option("--frames", cmd.frames, "Stop after this many frames");
    app.add_option("--fixed-dt", cmd.fixedDt, "Seconds per frame when headless (default 1/60)");
    app.add_option("--data-dir", cmd.dataDir, "Folder of the stored settings");
    app.add_option("--log-file", cmd.logFile, "Also write the log to this file");
    app.add_option(
        "--scene", cmd.scene,
        "Start at this build index: 0 start, 1 menu, 2-9 a level reached through start and menu (default 0)");
    app.add_option("--config", cmd.configFile, "Settings file (JSON object or key=value lines)");
    app.add_option("--set", cmd.sets, "A setting key=value (repeatable)");
    app.add_option("--content", cmd.contentDir, "Content folder");
    app.add_option("--content-overlay", cmd.overlay, "Folder whose files take precedence over the content folder");
    app.add_option("--script", cmd.script, "Scenario script (JSON Lines)");
    app.add_option("--dump", cmd.dump, "Write a state dump here at exit");
    app.add_option("--screenshot", cmd.screenshot, "Save the last frame here at exit (windowed runs)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return Refuse(e.what());
    }
    // -1 (the default) means no limit, but only when the flag is absent: "--frames -5" is a mistake.
    if (app.count("--frames") && cmd.frames < 0) return Refuse("--frames takes a frame count (0 or more)");
    // Written so that NaN fails too; checked as a double, so the float it becomes is in range.
    if (!(cmd.fixedDt >= kMinFixedDt && cmd.fixedDt <= kMaxFixedDt))
        return Refuse("--fixed-dt must be in [0.0001, 1] seconds");
    return std::nullopt;
}

// Settings from the config file and --set, checked before anything starts; 0 when all is well,
// else the exit code (the refusal is printed).
int ApplySettings(CommandLine& cmd) {
    // A log that cannot be written is found before the run, like every other bad flag.
    if (!cmd.logFile.empty())
        if (auto opened = engine::Log::SetFile(cmd.logFile); opened.HasError()) return Refuse(opened.Error());
    if (!cmd.configFile.empty())
        if (auto loaded = engine::Config::LoadFile(cmd.configFile); loaded.HasError()) return Refuse(loaded.Error());
    for (const std::string& s : cmd.sets)
        if (!engine::Config::SetPair(s)) return Refuse("--set expects key=value, got '" + s + "'");
    // Unknown keys, values of the wrong kind or out of range: refused before anything starts.
    if (auto valid = engine::Config::Validate(); valid.HasError()) return Refuse(valid.Error());
    if (cmd.autoplay) engine::Config::Set("autoplay", "1");
    if (!cmd.headless && !HasDisplay()) {
        engine::Log::Info("no display found: running headless");
        cmd.headless = true;
    }
    if (auto clock = engine::Clock::ApplySetting(); clock.HasError()) {
        std::cerr << clock.Error() << "\n";
        return 2;
    }
    engine::Application::SetHeadless(cmd.headless);
    engine::Config::Set("headless", cmd.headless ? "1" : "0");
    if (!cmd.screenshot.empty()) engine::Config::Set("screenshot", cmd.screenshot);
    if (cmd.headless) engine::Config::Set("sim.deterministic", "1");
    return 0;
}

// Content, the first scene, the script, the settings store, random numbers and the host; 0
// when all are ready, else the exit code (the refusal is printed).
int OpenServices(const CommandLine& cmd) {
    engine::Resources::SetContentDir(cmd.contentDir);
    if (!cmd.overlay.empty()) {
        std::error_code ec;
        if (!fs::is_directory(cmd.overlay, ec)) return Refuse("--content-overlay " + cmd.overlay + ": not a folder");
        engine::Resources::SetOverlayDir(cmd.overlay);
    }
    const int scenes = engine::SceneManager::SceneCount();
    if (scenes == 0) return Refuse("no scenes found in " + cmd.contentDir);
    if (cmd.scene < 0 || cmd.scene >= scenes || !IsScenario(cmd.scene))
        return Refuse("--scene " + std::to_string(cmd.scene) + ": no such scene (the build list has 0-" +
                      std::to_string(scenes - 1) + ")");
    if (!cmd.script.empty() && !engine::ScenarioRunner::Load(cmd.script)) return 2; // it said why
    const std::string store = (fs::path(cmd.dataDir) / "settings.db").string();
    if (engine::Settings::Open(store) == engine::SettingsOpen::Failed)
        return Refuse("cannot open the settings store " + store + " (see the log above)");
    engine::Random::Seed(static_cast<uint64_t>(engine::Config::GetInt("random.seed", 20261223)));
    if (auto host = engine::Host::OpenFromSettings(); host.HasError()) {
        engine::Settings::Close();
        return Refuse(host.Error());
    }
    return 0;
}

// The displayed frames' times, for measuring runs: the interval from one frame's start to the
// next (what the player sees, the browser's pacing included) and the frame's own work. The
// scenario condition "frameTimes" reads them since its last read ({"print": ["frameTimes"]}):
// frames, mean and p95 of both in ms, and starts a new window.
struct FrameTimes {
    std::vector<float> intervals, work;
    double lastStart = -1.0;

    void Add(double start, double end) {
        if (lastStart >= 0.0) intervals.push_back(static_cast<float>((start - lastStart) * 1000.0));
        work.push_back(static_cast<float>((end - start) * 1000.0));
        lastStart = start;
        // Nobody reads them in a normal run: only the latest frames are kept.
        if (work.size() > 20000) {
            work.erase(work.begin(), work.begin() + 10000);
            intervals.erase(intervals.begin(), intervals.begin() + std::min<size_t>(10000, intervals.size()));
        }
    }

    static engine::OrderedJson Summary(std::vector<float> v, const char* name) {
        engine::OrderedJson out = engine::OrderedJson::object();
        if (v.empty()) return out;
        double sum = 0.0;
        for (float x : v) sum += x;
        std::sort(v.begin(), v.end());
        const size_t p95 = std::min(v.size() - 1, static_cast<size_t>(0.95 * static_cast<double>(v.size())));
        out[std::string(name) + "MeanMs"] = sum / static_cast<double>(v.size());
        out[std::string(name) + "P95Ms"] = v[p95];
        return out;
    }

    engine::OrderedJson Take() {
        engine::OrderedJson out = engine::OrderedJson::object();
        out["frames"] = work.size();
        out.update(Summary(intervals, "interval"));
        out.update(Summary(work, "work"));
        intervals.clear();
        work.clear();
        return out;
    }
};

FrameTimes& TheFrameTimes() {
    static FrameTimes times;
    return times;
}

const bool s_frameTimesCondition = [] {
    engine::ScenarioConditions::Register("frameTimes", [](const std::string&) -> engine::Result<engine::OrderedJson> {
        return TheFrameTimes().Take();
    });
    return true;
}();

// Frames until the game quits, the frame count is reached or the script is done. Windowed
// frames are capped ("window.maxFps", default 60; 0 leaves it to the display), and a
// minimised or unfocused window sleeps ("window.backgroundFps", 10); the browser paces its own.
// "window.framesPerDisplayFrame" runs that many fixed-time frames for each one shown.
struct FrameRun {
    engine::World world;
    CommandLine cmd;
    long frame = 0;
    int perDisplay = 1;
    double last = engine::MonotonicSeconds();

    // One displayed frame; false when the run is over.
    bool Step() {
        const double start = engine::MonotonicSeconds();
        const bool more = StepFrames();
        TheFrameTimes().Add(start, engine::MonotonicSeconds());
        return more;
    }

    bool StepFrames() {
        for (int i = 0; i < perDisplay; ++i) {
            if (engine::Application::QuitRequested()) return false;
            float dt = static_cast<float>(cmd.fixedDt);
            if (!cmd.headless && perDisplay == 1) {
                const double now = engine::MonotonicSeconds();
                dt = std::min(0.1f, static_cast<float>(now - last));
                last = now;
            }
            // Of several frames per displayed one, only the last is drawn.
            engine::Application::SetFrameShown(i == perDisplay - 1);
            world.RunFrame(dt);
            engine::Application::SetFrameShown(true);
            ++frame;
            if (cmd.frames >= 0 && frame >= cmd.frames) return false;
            if (cmd.frames < 0 && engine::ScenarioRunner::Finished()) return false;
        }
        return !engine::Application::QuitRequested();
    }
};

// What the run writes at its end: the screenshot (setting "screenshot", which --screenshot sets)
// and the --dump file. Each that cannot be written is one log line naming it; false then.
bool WriteExitFiles(FrameRun& run) {
    bool written = true;
    const std::string shot = engine::Config::GetString("screenshot", "");
    if (!shot.empty()) {
        // Taken here, not when the render system shuts down with the world, so that its failure
        // reaches the exit code; the setting is cleared so the frame is not written twice.
        engine::Config::Set("screenshot", "");
        auto* render = run.world.GetSystem<engine::RenderSystem>();
        auto captured = render ? render->CaptureNow(shot) : engine::Result<void>(engine::Failure("no render system"));
        if (captured.HasError()) {
            engine::Log::Error("screenshot " + shot + " not written: " + captured.Error());
            written = false;
        }
    }
    if (!run.cmd.dump.empty())
        if (auto dumped = engine::ScenarioDump::WriteFile(run.cmd.dump); dumped.HasError()) {
            engine::Log::Error(dumped.Error());
            written = false;
        }
    return written;
}

} // namespace

// Built into the shared library of the JNI host as GameMain, called from the JVM.
#ifdef GAME_AS_LIBRARY
int GameMain(int argc, char** argv) {
#else
int main(int argc, char** argv) {
#endif
    CommandLine cmd;
    if (std::optional<int> done = ParseCommandLine(argc, argv, cmd)) return *done;
    if (int refused = ApplySettings(cmd)) return refused;
    if (int refused = OpenServices(cmd)) return refused;

    // The run lives on the heap: on the web the browser calls its frames after main returned.
    auto* run = new FrameRun();
    run->cmd = cmd;
    run->perDisplay = engine::Config::GetInt("window.framesPerDisplayFrame", 1);
    // Every start goes the player's road: the start scene's chain (host bridge, audio,
    // start screens) leads to the menu; a level asked for is switched to from there, with
    // its loading window, window groups and controls, as the start button would.
    ScenarioMgr::SetStartScene(cmd.scene);
    // A start scene that cannot be read ends the start (the engine logged file, line and
    // column); so does a window that cannot open (the render system asks to quit).
    if (engine::SceneManager::LoadScene(0).HasError()) {
        delete run;
        engine::Settings::Close();
        return 2;
    }
    static int exitCode = 0;
    engine::FramePacing pacing;
    if (!cmd.headless) {
        pacing.maxFps = engine::Config::GetFloat("window.maxFps", 60.0f);
        pacing.backgroundFps = engine::Config::GetFloat("window.backgroundFps", 10.0f);
    }
    engine::RunMainLoop([run] { return run->Step(); },
                        [run] {
                            exitCode = engine::Application::ExitCode();
                            if (!WriteExitFiles(*run)) exitCode = exitCode ? exitCode : 4;
                            delete run;
                            engine::Host::SetCurrent(nullptr);
                            // Stored values that could not be written (the store stayed locked, a
                            // full disk): the run finished but lost what it had to keep.
                            if (!engine::Settings::Close() && exitCode == 0) exitCode = 4;
#ifdef __EMSCRIPTEN__
                            // The page learns that the run is over (tests wait for it).
                            EM_ASM({ if (Module.onGameExit) Module.onGameExit($0); }, exitCode);
#endif
                        },
                        pacing);
    return exitCode;
}
