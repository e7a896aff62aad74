#pragma once
// Runs the game binary as a tester would: headless, on the repository's content, with its
// stored settings in a folder of the test's own.
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace test {

struct GameRun {
    int exitCode;       // -1 when the game could not be run or died of a signal
    std::string output; // standard output and error together
};

// A new empty folder for one run.
inline std::string FreshRunDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("nightchase-run-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

// Runs the game in dir (settings in dir/data) with extra arguments, without sound hardware.
// Runs start past the privacy agreement (startup.consent=1) unless args set startup.consent.
inline GameRun RunGame(const std::string& dir, const std::string& args) {
    const std::string consent = args.find("startup.consent") == std::string::npos ? "--set startup.consent=1 " : "";
    const std::string cmd = "cd '" + dir +
                            "' && ALSOFT_DRIVERS=null '" GAME_BINARY "' --headless --content '" GAME_SOURCE_DIR
                            "/content' --data-dir '" +
                            dir + "/data' " + consent + args + " 2>&1";
    std::array<char, 4096> buf{};
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return {-1, "popen failed"};
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    const int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// Runs one committed script from tests/scenarios/ (name without ".jsonl").
inline GameRun RunScript(const std::string& dir, const std::string& script, const std::string& extra = "") {
    return RunGame(dir, "--script '" GAME_SOURCE_DIR "/tests/scenarios/" + script + ".jsonl' " + extra);
}

} // namespace test
