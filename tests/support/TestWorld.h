#pragma once
// A headless world for tests: real content folder, settings in a temp folder, captured log.
#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Config.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/Settings.h"

#include <filesystem>
#include <memory>
#include <string>

namespace test {

inline std::string TempDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("nightchase-test-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

struct TestWorld {
    engine::LogCapture log;
    std::unique_ptr<engine::World> world;
    explicit TestWorld(bool systems = true) {
        engine::Log::SetConsole(false);
        engine::Config::Set("sim.deterministic", "1");
        engine::Resources::SetContentDir(std::string(GAME_SOURCE_DIR) + "/content");
        engine::SceneManager::Reset();
        world = std::make_unique<engine::World>(systems);
    }
    ~TestWorld() {
        world.reset();
        engine::Log::SetConsole(true);
    }
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) world->RunFrame(dt);
    }
    // Runs frames until pred holds or maxSeconds of game time pass; true when it held.
    template <class P>
    bool RunUntil(P pred, float maxSeconds, float dt = 1.0f / 60.0f) {
        for (float t = 0; t < maxSeconds; t += dt) {
            if (pred()) return true;
            world->RunFrame(dt);
        }
        return pred();
    }
};

} // namespace test
