// Stored settings in the data folder's file system (the build folder, not /tmp, which may be
// memory-backed and would hide the sync). Three figures, each as p50, p99 and max:
//   set           what one SetInt costs the calling (main) thread, over N sets (default
//                 2,000) cycling over 20 keys, after 50 warm-up sets;
//   set + Save    one value made durable: a SetInt followed by Save, which returns once it is
//                 committed and synced (the cost of one commit with its full sync);
//   N sets + Save a burst of sets (default 100) and then Save: the time until all are durable.
//   ./dev bench settings [N] [BURST]
#include "engine/core/Log.h"
#include "engine/storage/Settings.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Us(Clock::time_point t0) { return std::chrono::duration<double, std::micro>(Clock::now() - t0).count(); }

void Report(const char* what, std::vector<double> us) {
    std::sort(us.begin(), us.end());
    std::printf("%-34s %5zu runs: p50 %8.1f us, p99 %8.1f us, max %8.1f us\n", what, us.size(), us[us.size() / 2],
                us[us.size() * 99 / 100], us.back());
}

} // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::max(100, std::atoi(argv[1])) : 2000;
    const int burst = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100;
    engine::Log::SetConsole(false);
    const auto dir = std::filesystem::current_path() / "settings-bench";
    std::filesystem::remove_all(dir);
    if (engine::Settings::Open((dir / "settings.db").string()) != engine::SettingsOpen::Opened) {
        std::fprintf(stderr, "cannot open a store in %s\n", dir.c_str());
        return 1;
    }
    std::vector<std::string> keys;
    for (int k = 0; k < 20; ++k) keys.push_back("key" + std::to_string(k));
    const auto key = [&](int i) -> const std::string& { return keys[static_cast<size_t>(i) % keys.size()]; };
    for (int i = 0; i < 50; ++i) engine::Settings::SetInt(key(i), i);
    engine::Settings::Save();

    std::vector<double> set;
    for (int i = 0; i < n; ++i) {
        const auto t0 = Clock::now();
        engine::Settings::SetInt(key(i), i);
        set.push_back(Us(t0));
    }
    engine::Settings::Save();

    const int rounds = std::max(100, n / 10);
    std::vector<double> setSave;
    for (int i = 0; i < rounds; ++i) {
        const auto t0 = Clock::now();
        engine::Settings::SetInt(key(i), -i);
        engine::Settings::Save();
        setSave.push_back(Us(t0));
    }

    std::vector<double> burstSave;
    for (int r = 0; r < 100; ++r) {
        const auto t0 = Clock::now();
        for (int i = 0; i < burst; ++i) engine::Settings::SetInt(key(i), r * burst + i);
        engine::Settings::Save();
        burstSave.push_back(Us(t0));
    }
    engine::Settings::Close();
    std::filesystem::remove_all(dir);

    std::printf("stored settings (full sync on every commit)\n");
    Report("set (calling thread)", set);
    Report("set + Save (one commit, durable)", setSave);
    char label[64];
    std::snprintf(label, sizeof(label), "%d sets + Save (all durable)", burst);
    Report(label, burstSave);
    return 0;
}
