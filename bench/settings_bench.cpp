// Cost of one stored-settings set (SetInt: an upsert committed and synced to the disk) in
// the data folder's file system. The store lives in the build folder, not /tmp, which may be
// memory-backed and would hide the sync. Reports p50, p99 and max over N sets (default 2,000)
// cycling over 20 keys, after 50 warm-up sets.
//   ./dev bench settings [N]
#include "engine/core/Log.h"
#include "engine/storage/Settings.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::max(100, std::atoi(argv[1])) : 2000;
    engine::Log::SetConsole(false);
    const auto dir = std::filesystem::current_path() / "settings-bench";
    std::filesystem::remove_all(dir);
    if (engine::Settings::Open((dir / "settings.db").string()) != engine::SettingsOpen::Opened) {
        std::fprintf(stderr, "cannot open a store in %s\n", dir.c_str());
        return 1;
    }
    std::vector<std::string> keys;
    for (int k = 0; k < 20; ++k) keys.push_back("key" + std::to_string(k));
    for (int i = 0; i < 50; ++i) engine::Settings::SetInt(keys[static_cast<size_t>(i) % keys.size()], i);
    std::vector<double> us;
    us.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        engine::Settings::SetInt(keys[static_cast<size_t>(i) % keys.size()], i);
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    engine::Settings::Close();
    std::filesystem::remove_all(dir);
    std::sort(us.begin(), us.end());
    std::printf("settings set (full sync): %d sets, p50 %.1f us, p99 %.1f us, max %.1f us\n", n, us[us.size() / 2],
                us[us.size() * 99 / 100], us.back());
    return 0;
}
