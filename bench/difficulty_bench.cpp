// How hard the levels are, measured by playing them headless with fixed frame time:
// - the test pilot (knows every chaser) and the player-like pilot (sees a chaser only in view
//   with a clear line of sight, hears one within 12 m, reacts 0.25 s late, turns at most 180
//   degrees a second) each play every level once per seed, with no revive: a caught player
//   has lost the level;
// - a still player (never moves) is caught, revived by the rewarded video, and caught again:
//   how long it stood after the loading window, and after the revive's protection.
// Each run is the game binary beside this one (`nightchase --headless --autoplay`, one level,
// `random.seed` = the seed), at most --jobs runs at a time, each in its own data folder.
// Prints a table per level: both pilots' win rates and mean game times of their wins, the
// still player's shortest and mean times, then whether the levels meet the difficulty goal.
// Usage: difficulty_bench [--seeds N] [--levels A-B] [--jobs J] [--first-seed S]
//   --seeds       seeds per level and pilot (default 100)
//   --levels      levels to play (default 1-8)
//   --jobs        runs at the same time (default 3, at most 8)
//   --first-seed  the first seed (default 1)
//   --only W,...  play only these of test, player, still (default all three)
//   --game-arg A  one more argument for every run (repeatable), e.g. a --content-overlay
//                 folder to try a change of the levels before making it
#include <fcntl.h>
#include <sys/wait.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

enum class Who { Test, Player, Still };
const char* Name(Who w) { return w == Who::Test ? "test" : w == Who::Player ? "player" : "still"; }

struct Run {
    Who who;
    int level;
    int seed;
    fs::path dir;
    pid_t pid = -1;
};

struct Outcome {
    bool won = false;
    double gameSeconds = 0.0;      // the level's game time (pilots)
    double caught = -1.0;          // still: seconds after the loading window
    double afterProtection = -1.0; // still: seconds after the revive's protection ended
    bool read = false;
};

fs::path GameBinary() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return (ec ? fs::current_path() : self.parent_path()) / "nightchase";
}

std::vector<std::string> g_gameArgs;

pid_t Start(const fs::path& game, Run& r) {
    fs::create_directories(r.dir);
    std::vector<std::string> args = {game.string(),
                                     "--headless",
                                     "--autoplay",
                                     "--data-dir",
                                     (r.dir / "data").string(),
                                     "--set",
                                     "startup.consent=1",
                                     "--set",
                                     "random.seed=" + std::to_string(r.seed),
                                     "--set",
                                     "autoplay.first=" + std::to_string(r.level),
                                     "--set",
                                     "autoplay.last=" + std::to_string(r.level),
                                     "--set",
                                     "autoplay.standStillLevel=0",
                                     "--set",
                                     std::string("autoplay.pilot=") + Name(r.who),
                                     "--set",
                                     std::string("autoplay.revives=") + (r.who == Who::Still ? "1" : "0")};
    args.insert(args.end(), g_gameArgs.begin(), g_gameArgs.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = (r.dir / "out.txt").string();
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, game.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        std::cerr << "difficulty_bench: cannot start " << game << "\n";
        std::exit(2);
    }
    return pid;
}

// "level 3: won   game 61.4 s ..." and "level 3: still  caught 9.4 s after ..., 2.6 s after ..."
Outcome Read(const Run& r) {
    Outcome o;
    std::ifstream in(r.dir / "out.txt");
    const std::string head = "level " + std::to_string(r.level) + ": ";
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(head, 0) != 0) continue;
        const std::string rest = line.substr(head.size());
        if (rest.rfind("still", 0) == 0) {
            std::sscanf(rest.c_str(), "still caught %lf s after the loading window, %lf", &o.caught,
                        &o.afterProtection);
        } else if (rest.rfind("won", 0) == 0 || rest.rfind("lost", 0) == 0) {
            o.won = rest.rfind("won", 0) == 0;
            const size_t at = rest.find("game ");
            if (at != std::string::npos) o.gameSeconds = std::atof(rest.c_str() + at + 5);
            o.read = true;
        }
    }
    return o;
}

struct Row {
    int wins[2] = {0, 0};
    int played[2] = {0, 0};
    double winSeconds[2] = {0.0, 0.0};
    double stillMin = 1e9, stillSum = 0.0, protMin = 1e9, protSum = 0.0;
    int stillRuns = 0, stillBroken = 0;
};

std::string Fixed(double v, int decimals = 1) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

} // namespace

int main(int argc, char** argv) {
    std::string only = "test,player,still";
    int seeds = 100, firstLevel = 1, lastLevel = 8, jobs = 3, firstSeed = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--seeds" && v) {
            seeds = std::max(1, std::atoi(v));
            ++i;
        } else if (a == "--jobs" && v) {
            jobs = std::clamp(std::atoi(v), 1, 8);
            ++i;
        } else if (a == "--first-seed" && v) {
            firstSeed = std::atoi(v);
            ++i;
        } else if (a == "--only" && v) {
            only = v;
            ++i;
        } else if (a == "--game-arg" && v) {
            g_gameArgs.push_back(v);
            ++i;
        } else if (a == "--levels" && v) {
            if (std::sscanf(v, "%d-%d", &firstLevel, &lastLevel) == 1) lastLevel = firstLevel;
            firstLevel = std::clamp(firstLevel, 1, 8);
            lastLevel = std::clamp(lastLevel, firstLevel, 8);
            ++i;
        } else {
            std::cerr << "usage: difficulty_bench [--seeds N] [--levels A-B] [--jobs J] [--first-seed S] [--only "
                         "W,...] [--game-arg A]...\n";
            return 2;
        }
    }
    const fs::path game = GameBinary();
    if (!fs::exists(game)) {
        std::cerr << "difficulty_bench: no game binary at " << game << "\n";
        return 2;
    }
    const fs::path work = fs::temp_directory_path() / ("difficulty_bench." + std::to_string(getpid()));
    std::vector<Run> runs;
    for (int level = firstLevel; level <= lastLevel; ++level)
        for (Who who : {Who::Test, Who::Player, Who::Still})
            for (int s = 0; s < seeds && only.find(Name(who)) != std::string::npos; ++s) {
                const int seed = firstSeed + s;
                runs.push_back(
                    {who, level, seed, work / (std::to_string(level) + "-" + Name(who) + "-" + std::to_string(seed))});
            }
    std::cout << "difficulty: " << runs.size() << " runs (levels " << firstLevel << "-" << lastLevel << ", " << seeds
              << " seeds from " << firstSeed << "), " << jobs << " at a time\n"
              << std::flush;

    std::map<int, Row> rows;
    std::map<pid_t, size_t> running;
    size_t next = 0, done = 0;
    while (done < runs.size()) {
        while (running.size() < static_cast<size_t>(jobs) && next < runs.size()) {
            runs[next].pid = Start(game, runs[next]);
            running[runs[next].pid] = next;
            ++next;
        }
        int status = 0;
        const pid_t pid = waitpid(-1, &status, 0);
        if (pid < 0) break;
        auto it = running.find(pid);
        if (it == running.end()) continue;
        const Run& r = runs[it->second];
        running.erase(it);
        ++done;
        const Outcome o = Read(r);
        Row& row = rows[r.level];
        if (r.who == Who::Still) {
            ++row.stillRuns;
            if (o.caught < 0.0 || o.afterProtection < 0.0) {
                ++row.stillBroken;
                std::cerr << "difficulty_bench: no still-player times in " << (r.dir / "out.txt") << "\n";
            } else {
                row.stillMin = std::min(row.stillMin, o.caught);
                row.stillSum += o.caught;
                row.protMin = std::min(row.protMin, o.afterProtection);
                row.protSum += o.afterProtection;
            }
        } else {
            const int k = r.who == Who::Test ? 0 : 1;
            if (!o.read) std::cerr << "difficulty_bench: no result in " << (r.dir / "out.txt") << "\n";
            ++row.played[k];
            if (o.won) {
                ++row.wins[k];
                row.winSeconds[k] += o.gameSeconds;
            }
        }
        std::error_code ec;
        if (o.read || (o.caught >= 0.0 && o.afterProtection >= 0.0)) fs::remove_all(r.dir, ec);
        if (done % 100 == 0) std::cerr << "difficulty_bench: " << done << " of " << runs.size() << " runs\n";
    }

    std::cout << "\nlevel | test pilot: won  mean s | player-like: won  mean s | still: caught min  mean | "
                 "after protection min  mean\n";
    bool goal = true;
    std::vector<std::string> faults;
    double previousRate = -1.0;
    for (auto& [level, row] : rows) {
        auto rate = [&](int k) { return row.played[k] ? 100.0 * row.wins[k] / row.played[k] : 0.0; };
        auto mean = [&](int k) { return row.wins[k] ? Fixed(row.winSeconds[k] / row.wins[k]) : std::string("-"); };
        const int good = row.stillRuns - row.stillBroken;
        std::cout << "  " << level << "   |   " << row.wins[0] << "/" << row.played[0] << "  " << mean(0)
                  << "      |   " << row.wins[1] << "/" << row.played[1] << "  " << mean(1) << "        |   "
                  << (good ? Fixed(row.stillMin) : "-") << "  " << (good ? Fixed(row.stillSum / good) : "-")
                  << "        |   " << (good ? Fixed(row.protMin) : "-") << "  "
                  << (good ? Fixed(row.protSum / good) : "-") << "\n";
        const double r = rate(1);
        if (row.played[1] == 0) previousRate = -1.0;
        if (row.played[1] > 0) {
            if (level == 1 && r < 90.0)
                faults.push_back("level 1: the player-like pilot wins " + Fixed(r, 0) + "%, under 90%");
            if (level == 8 && (r < 40.0 || r > 70.0))
                faults.push_back("level 8: the player-like pilot wins " + Fixed(r, 0) + "%, outside 40-70%");
            if (previousRate >= 0.0 && r > previousRate + 5.0)
                faults.push_back("level " + std::to_string(level) + ": the win rate rises " +
                                 Fixed(r - previousRate, 0) + " points from the level before (at most 5)");
            previousRate = r;
        }
        if (row.stillRuns == 0) continue;
        if (!good || row.stillMin < 8.0)
            faults.push_back("level " + std::to_string(level) + ": a still player is caught " +
                             (good ? Fixed(row.stillMin) : std::string("?")) +
                             " s after the loading window (at least 8)");
        if (!good || row.protMin < 2.0)
            faults.push_back("level " + std::to_string(level) +
                             ": after the revive's protection a still player lasts " +
                             (good ? Fixed(row.protMin) : std::string("?")) + " s (at least 2)");
    }
    goal = faults.empty();
    std::cout << "\ngoal: " << (goal ? "met" : "not met") << "\n";
    for (const std::string& f : faults) std::cout << "  " << f << "\n";
    std::error_code ec;
    fs::remove(work, ec);
    return 0;
}
