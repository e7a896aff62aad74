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

#ifndef GAME_CONTENT_DIR
#define GAME_CONTENT_DIR "content"
#endif

namespace fs = std::filesystem;

namespace {

std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / "nightchase").string();
    if (const char* home = std::getenv("HOME"); home && *home) return (fs::path(home) / ".local/share/nightchase").string();
    return "nightchase-data";
}

std::string DefaultContentDir() {
    std::error_code ec;
    if (fs::is_directory("content/Scenes", ec)) return "content";
    return GAME_CONTENT_DIR;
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
    long frames = -1;
    double fixedDt = 1.0 / 60.0;
    std::string dataDir = DefaultDataDir();
    std::string logFile, configFile, overlay, script, dump, screenshot;
    std::string contentDir = DefaultContentDir();
    int scene = 0;
    std::vector<std::string> sets;
    app.add_flag("--headless", headless, "Run without a window (also when there is no display)");
    app.add_option("--frames", frames, "Stop after this many frames");
    app.add_option("--fixed-dt", fixedDt, "Seconds per frame when headless (default 1/60)");
    app.add_option("--data-dir", dataDir, "Folder of the stored settings");
    app.add_option("--log-file", logFile, "Also write the log to this file");
    app.add_option("--scene", scene, "Start at this build index: 0 start, 1 menu, 2-9 a level reached through start and menu (default 0)");
    app.add_option("--config", configFile, "Settings file (JSON object or key=value lines)");
    app.add_option("--set", sets, "A setting key=value (repeatable)");
    app.add_option("--content", contentDir, "Content folder");
    app.add_option("--content-overlay", overlay, "Folder whose files take precedence over the content folder");
    app.add_option("--script", script, "Scenario script (JSON Lines)");
    app.add_option("--dump", dump, "Write a state dump here at exit");
    app.add_option("--screenshot", screenshot, "Save the last frame here at exit (windowed runs)");
    CLI11_PARSE(app, argc, argv);

    if (!logFile.empty()) engine::Log::SetFile(logFile);
    if (!configFile.empty()) {
        const std::string err = engine::Config::LoadFile(configFile);
        if (!err.empty()) {
            std::cerr << err << "\n";
            return 2;
        }
    }
    for (const std::string& s : sets)
        if (!engine::Config::SetPair(s)) {
            std::cerr << "--set expects key=value, got '" << s << "'\n";
            return 2;
        }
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
    if (fixedDt <= 0.0 || fixedDt > 1.0) {
        std::cerr << "--fixed-dt must be in (0, 1]\n";
        return 2;
    }

    engine::Resources::SetContentDir(contentDir);
    if (!overlay.empty()) engine::Resources::SetOverlayDir(overlay);
    engine::Settings::Open((fs::path(dataDir) / "settings.db").string());
    engine::Random::Seed(static_cast<uint64_t>(engine::Config::GetInt("random.seed", 20261223)));
    if (!script.empty() && !engine::ScenarioRunner::Load(script)) return 2;
    if (const std::string hostError = engine::Host::OpenFromSettings(); !hostError.empty()) {
        std::cerr << hostError << "\n";
        engine::Settings::Close();
        return 2;
    }

    int exitCode = 0;
    {
        engine::World world;
        // Every start goes the player's road: the start scene's chain (host bridge, audio,
        // start screens) leads to the menu; a level asked for is switched to from there, with
        // its loading window, window groups and controls, as the start button would.
        if (!IsScenario(scene)) {
            std::cerr << "--scene " << scene << ": no such scene\n";
            return 2;
        }
        ScenarioMgr::SetStartScene(scene);
        if (!engine::SceneManager::LoadScene(0) && engine::SceneManager::SceneCount() == 0) {
            std::cerr << "no scenes found in " << contentDir << "\n";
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
                    if (deadline > now) std::this_thread::sleep_until(deadline);
                    else deadline = now;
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
