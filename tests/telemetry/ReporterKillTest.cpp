// The behaviour reporter killed with SIGKILL while the report server holds a request: what
// the next start sends again, and what stored state is never lost. The game binary runs
// headless on a paid-campaign parameter set against a local HTTPS report server.
#include "engine/net/LoopbackServer.h"
#include "support/GameRun.h"

#include "engine/storage/Settings.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

class KillRun : public ::testing::Test {
protected:
    KillRun() : server(cert.CertFile(), cert.KeyFile()) {
        server.Http().Get("/api/", [this](const httplib::Request& req, httplib::Response& res) {
            Arrive("check");
            res.set_content("{\"code\":1,\"status\":0}", "application/json");
        });
        server.Http().Get("/api/index/huawei", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string action = req.get_param_value("action");
            ids.push_back(req.get_param_value("imei"));
            Arrive(action);
            res.set_content("{\"code\":1}", "application/json");
        });
        EXPECT_TRUE(server.Listen());
        dir = test::FreshRunDir("reporter-kill");
        // The player agreed in an earlier run; the store holds only that.
        EXPECT_EQ(engine::Settings::Open(dir + "/data/settings.db"), engine::SettingsOpen::Opened);
        engine::Settings::SetInt("vlek", 1);
        engine::Settings::Close();
    }
    ~KillRun() override {
        Release();
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    // Records an arrival; when it is the one to hold, signals the test and keeps the answer
    // back until released.
    void Arrive(const std::string& what) {
        std::unique_lock<std::mutex> lock(mutex);
        arrivals.push_back(what);
        changed.notify_all();
        if (what == holdFor) changed.wait_for(lock, std::chrono::seconds(30), [&] { return released; });
    }
    void Release() {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }

    // Starts the game; it runs until killed or until frames have passed.
    void Start(long frames) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            released = false;
            arrivals.clear();
        }
        const std::string log = dir + "/run" + std::to_string(++runs) + ".log";
        std::vector<std::string> args = {
            GAME_BINARY,  "--headless",
            "--content",  GAME_SOURCE_DIR "/content",
            "--data-dir", dir + "/data",
            "--frames",   std::to_string(frames),
            "--set",      "ads.paramIndex=3",
            "--set",      "report.host=" + server.Host() + ":" + std::to_string(server.Port()),
            "--set",      "net.caFile=" + cert.CertFile()};
        pid = ::fork();
        if (pid == 0) {
            const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            ::setenv("ALSOFT_DRIVERS", "null", 1);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    // Waits until the held request has arrived, then kills the game with SIGKILL.
    bool KillWhenHeld(const std::string& what) {
        std::unique_lock<std::mutex> lock(mutex);
        holdFor = what;
        const bool arrived = changed.wait_for(lock, std::chrono::seconds(60), [&] {
            return std::find(arrivals.begin(), arrivals.end(), what) != arrivals.end();
        });
        lock.unlock();
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
        Release();
        return arrived && WIFSIGNALED(status);
    }
    // Runs the game to its end (frames), answering everything.
    int RunToEnd(long frames) {
        holdFor.clear();
        Start(frames);
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::vector<std::string> Arrivals() {
        std::lock_guard<std::mutex> lock(mutex);
        return arrivals;
    }
    size_t Count(const std::string& what) {
        const auto a = Arrivals();
        return static_cast<size_t>(std::count(a.begin(), a.end(), what));
    }
    // One stored integer, read the way the next start reads it.
    int Stored(const std::string& key, int fallback = -1) {
        EXPECT_EQ(engine::Settings::Open(dir + "/data/settings.db"), engine::SettingsOpen::Opened);
        const int v = engine::Settings::GetInt(key, fallback);
        engine::Settings::Close();
        return v;
    }
    std::string StoredId() {
        EXPECT_EQ(engine::Settings::Open(dir + "/data/settings.db"), engine::SettingsOpen::Opened);
        const std::string v = engine::Settings::GetString("user_uuid");
        engine::Settings::Close();
        return v;
    }

    testnet::TestCertificate cert;
    testnet::LoopbackServer server;
    std::string dir;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> arrivals;
    std::vector<std::string> ids;
    std::string holdFor;
    bool released = false;
    pid_t pid = -1;
    int runs = 0;
};

} // namespace

TEST_F(KillRun, KilledBetweenReportAndFlagWriteSendsTheCheckTwiceAndLosesNoStoredState) {
    const long forever = 100000000;

    // 1. Killed while the package check is on the wire: the id is already stored, the
    //    verdict is not.
    Start(forever);
    ASSERT_TRUE(KillWhenHeld("check"));
    const std::string id = StoredId();
    EXPECT_EQ(id.size(), 16u);
    EXPECT_EQ(Stored("ismailiang"), -1);

    // 2. The next start asks again: the package check is the request that is sent twice.
    //    Killed while "active" is on the wire: its flag was written when it was sent.
    Start(forever);
    ASSERT_TRUE(KillWhenHeld("active"));
    EXPECT_EQ(Count("check"), 1u);
    EXPECT_EQ(StoredId(), id) << "the id survives the kill";
    EXPECT_EQ(Stored("ismailiang"), 1);
    EXPECT_EQ(Stored("is_active"), 1);

    // 3. Killed while time1 is on the wire: the play time it reports is already stored.
    Start(forever);
    ASSERT_TRUE(KillWhenHeld("time1"));
    EXPECT_EQ(Count("check"), 0u) << "the verdict is final once stored";
    EXPECT_EQ(Count("active"), 0u) << "active is never sent twice";
    const int timeAtKill = Stored("game_time", 0);
    EXPECT_GE(timeAtKill, 60);

    // 4. A run to the end: play time goes on from the stored count, time1 is not repeated.
    ASSERT_EQ(RunToEnd(30000), 0);
    EXPECT_EQ(Count("time1"), 0u);
    EXPECT_EQ(Count("time5"), 1u);
    EXPECT_GE(Stored("game_time", 0), timeAtKill);
    for (const std::string& reported : ids) EXPECT_EQ(reported, id);
}
