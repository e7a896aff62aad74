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
#include "engine/scenario/Scenario.h"
#include "engine/storage/Settings.h"
#include "foundation/ScenarioMgr.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>

// Settings read here.
ENGINE_CONFIG_BOOL("autoplay");
// Settings of modules merged before they declared their own keys: accepted as text until each
// declares its keys, with kinds and ranges, beside its reader.
ENGINE_CONFIG_STRING("autoplay.*");
ENGINE_CONFIG_STRING("host.*");
ENGINE_CONFIG_STRING("platform.*");
ENGINE_CONFIG_STRING("report.*");
ENGINE_CONFIG_STRING("startup.*");
ENGINE_CONFIG_FLOAT("window.maxFps", 0.0, 1000.0);
ENGINE_CONFIG_FLOAT("window.backgroundFps", 0.0, 1000.0);
ENGINE_CONFIG_INT("random.seed", -2147483648.0, 2147483647.0);

#ifndef GAME_CONTENT_DIR
#define GAME_CONTENT_DIR "content"
#endif

namespace fs = std::filesystem;

namespace {

std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / "nightchase").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local/share/nightchase").string();
    return "nightchase-data";
}

std::string DefaultContentDir() {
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
    const char* d = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    const char* v = std::getenv("SDL_VIDEODRIVER");
    return (d && *d) || (w && *w) || (v && *v);
}

} // namespace

// Built into the shared library of the JNI host as GameMain, called from the JVM.
#ifdef GAME_AS_LIBRARY
int GameMain(int argc, char** argv) {
#else
int main(int argc, char** argv) {
#endif
    CLI::App app{"Night chase: a first-person chase game"};
    bool headless = false;
    bool autoplay = false;
    long frames = -1;
    double fixedDt = 1.0 / 60.0;
    std::string dataDir = DefaultDataDir();
    std::string logFile, configFile, overlay, script, dump, screenshot;
    std::string contentDir = DefaultContentDir();
    int scene = 0;
    std::vector<std::string> sets;
    app.add_flag("--headless", headless, "Run without a window (also when there is no display)");
    app.add_flag("--autoplay", autoplay, "Play levels 1 to 8 with the test pilot and report each (setting autoplay=1)");
    app.add_option("--frames", frames, "Stop after this many frames");
    app.add_option("--fixed-dt", fixedDt, "Seconds per frame when headless (default 1/60)");
    app.add_option("--data-dir", dataDir, "Folder of the stored settings");
    app.add_option("--log-file", logFile, "Also write the log to this file");
    app.add_option(
        "--scene", scene,
        "Start at this build index: 0 start, 1 menu, 2-9 a level reached through start and menu (default 0)");
    app.add_option("--config", configFile, "Settings file (JSON object or key=value lines)");
    app.add_option("--set", sets, "A setting key=value (repeatable)");
    app.add_option("--content", contentDir, "Content folder");
    app.add_option("--content-overlay", overlay, "Folder whose files take precedence over the content folder");
    app.add_option("--script", script, "Scenario script (JSON Lines)");
    app.add_option("--dump", dump, "Write a state dump here at exit");
    app.add_option("--screenshot", screenshot, "Save the last frame here at exit (windowed runs)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return Refuse(e.what());
    }

    if (!logFile.empty()) engine::Log::SetFile(logFile);
    if (!configFile.empty()) {
        const std::string err = engine::Config::LoadFile(configFile);
        if (!err.empty()) return Refuse(err);
    }
    for (const std::string& s : sets)
        if (!engine::Config::SetPair(s)) return Refuse("--set expects key=value, got '" + s + "'");
    // Unknown keys, values of the wrong kind or out of range: refused before anything starts.
    if (const std::string why = engine::Config::Validate(); !why.empty()) return Refuse(why);
    if (fixedDt <= 0.0 || fixedDt > 1.0) return Refuse("--fixed-dt must be in (0, 1]");
    if (autoplay) engine::Config::Set("autoplay", "1");
    if (!headless && !HasDisplay()) {
        engine::Log::Info("no display found: running headless");
        headless = true;
    }
    {
        std::string clockError;
        if (!engine::Clock::ApplySetting(clockError)) {
            std::cerr << clockError << "\n";
            return 2;
        }
    }
    engine::Application::SetHeadless(headless);
    engine::Config::Set("headless", headless ? "1" : "0");
    if (!screenshot.empty()) engine::Config::Set("screenshot", screenshot);
    if (headless) engine::Config::Set("sim.deterministic", "1");

    engine::Resources::SetContentDir(contentDir);
    if (!overlay.empty()) engine::Resources::SetOverlayDir(overlay);
    if (engine::SceneManager::SceneCount() == 0) return Refuse("no scenes found in " + contentDir);
    if (scene < 0 || scene >= engine::SceneManager::SceneCount())
        return Refuse("--scene " + std::to_string(scene) + ": no such scene (the build list has 0-" +
                      std::to_string(engine::SceneManager::SceneCount() - 1) + ")");
    if (!script.empty() && !engine::ScenarioRunner::Load(script)) return 2;
    const std::string store = (fs::path(dataDir) / "settings.db").string();
    if (engine::Settings::Open(store) == engine::SettingsOpen::Failed)
        return Refuse("cannot open the settings store " + store + " (see the log above)");
    engine::Random::Seed(static_cast<uint64_t>(engine::Config::GetInt("random.seed", 20261223)));
    if (const std::string hostError = engine::Host::OpenFromSettings(); !hostError.empty()) {
        engine::Settings::Close();
        return Refuse(hostError);
    }

    int exitCode = 0;
    {
        engine::World world;
        // Every start goes the player's road: the start scene's chain (host bridge, audio,
        // start screens) leads to the menu; a level asked for is switched to from there, with
        // its loading window, window groups and controls, as the start button would.
        if (!IsScenario(scene)) return Refuse("--scene " + std::to_string(scene) + ": no such scene");
        ScenarioMgr::SetStartScene(scene);
        // A start scene that cannot be read ends the start (the engine logged file, line and
        // column); so does a window that cannot open (the render system asks to quit).
        if (!engine::SceneManager::LoadScene(0)) {
            engine::Settings::Close();
            return 2;
        }
        // Windowed frames are capped ("window.maxFps", default 60; 0 leaves it to the
        // display), and a minimised or unfocused window sleeps ("window.backgroundFps", 10).
        const double maxFps = engine::Config::GetFloat("window.maxFps", 60.0f);
        const double backgroundFps = engine::Config::GetFloat("window.backgroundFps", 10.0f);
        using Clock = std::chrono::steady_clock;
        auto last = Clock::now();
        auto deadline = last;
        long frame = 0;
        while (!engine::Application::QuitRequested()) {
            float dt = static_cast<float>(fixedDt);
            if (!headless) {
                const auto now = Clock::now();
                dt = std::min(0.1f, std::chrono::duration<float>(now - last).count());
                last = now;
            }
            world.RunFrame(dt);
            ++frame;
            if (frames >= 0 && frame >= frames) break;
            if (frames < 0 && engine::ScenarioRunner::Finished()) break;
            if (!headless) {
                const double fps = engine::Application::InBackground() && backgroundFps > 0.0 ? backgroundFps : maxFps;
                if (fps > 0.0) {
                    deadline += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
                    const auto now = Clock::now();
                    // A frame that ran long starts the next period from now (no catching up).
                    if (deadline > now)
                        std::this_thread::sleep_until(deadline);
                    else
                        deadline = now;
                }
            }
        }
        exitCode = engine::Application::ExitCode();
        if (!dump.empty() && !engine::ScenarioDump::WriteFile(dump)) exitCode = exitCode ? exitCode : 4;
    }
    engine::Host::SetCurrent(nullptr);
    engine::Settings::Close();
    return exitCode;
}
