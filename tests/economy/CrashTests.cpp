// Balances survive a killed process: a child process changes them and is killed with SIGKILL
// at an arbitrary moment; the parent then opens the same store as a restarted game would.
#include "support/ClassState.h"
#include "economy/EconomyTestWorld.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using economytest::EconomyWorld;

namespace {

class CrashTest : public EconomyWorld {
protected:
    // Runs body in a child process on the same store, reads the numbers it reports (one per
    // line) until `until` holds for the last one, kills it with SIGKILL and returns the last.
    template <class Body, class Until>
    long RunAndKill(Body body, Until until, int delayMs = 0) {
        engine::Settings::Close();
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(fds[0]);
            FILE* out = ::fdopen(fds[1], "w");
            if (engine::Settings::Open(StorePath()) == engine::SettingsOpen::Failed) ::_exit(2);
            test::ResetClassState<CurrencyMgr>();
            body([out](long n) {
                std::fprintf(out, "%ld\n", n);
                std::fflush(out);
            });
            for (;;) ::pause();
        }
        ::close(fds[1]);
        FILE* in = ::fdopen(fds[0], "r");
        long last = -1, n = 0;
        while (std::fscanf(in, "%ld", &n) == 1) {
            last = n;
            if (until(last)) break;
        }
        if (delayMs > 0) ::usleep(static_cast<useconds_t>(delayMs) * 1000);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        std::fclose(in);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child was killed, not finished";
        Restart();
        return last;
    }
};

} // namespace

TEST_F(CrashTest, EveryAdditionIsWhollyStoredOrWhollyAbsentAfterAKill) {
    // The child adds 7 coins again and again and makes them durable every tenth addition
    // (a set is durable within milliseconds, and at once after Save), reporting the count
    // saved; it is killed while still adding, so the kill may land inside a write.
    const long acknowledged = RunAndKill(
        [](auto report) {
            for (long k = 1;; ++k) {
                CurrencyMgr::AddResource(CurrencyType::Coin, 7);
                if (k % 10 == 0 && engine::Settings::Save()) report(k);
            }
        },
        [](long k) { return k >= 200; });
    ASSERT_GE(acknowledged, 200);
    const int coins = CurrencyMgr::GetCurrency(CurrencyType::Coin);
    EXPECT_EQ((coins - 1000) % 7, 0) << "no torn value: " << coins;
    EXPECT_GE((coins - 1000) / 7, acknowledged) << "every addition that was saved is there";
}

TEST_F(CrashTest, ACoinFlightKilledMidAirRestartsWithTheWholePayout) {
    const long landed = RunAndKill(
        [this](auto report) {
            CurrencyWnd* bar = CoinBar();
            if (!bar) ::_exit(3);
            int paid = 0;
            CurrencyMgr::AddResourceWithEffect(CurrencyType::Coin, 200, {}, [&](int n) { paid += n; });
            while (paid < 40) world->RunFrame(1.0f / 60.0f);
            if (!engine::Settings::Save()) ::_exit(4);
            report(paid);
        },
        [](long) { return true; });
    ASSERT_GE(landed, 40);
    ASSERT_LT(landed, 200) << "killed with coins still in the air";
    EXPECT_EQ(CurrencyMgr::GetCurrency(CurrencyType::Coin), 1200);
}

TEST_F(CrashTest, AChangeIsDurableWithinTheWritersNextCommitWithoutSave) {
    // One addition and no Save: the store's writer commits it on its own. The child reports
    // once nothing is pending any more (or 0 after ten seconds) and is killed at once.
    const long committed = RunAndKill(
        [](auto report) {
            CurrencyMgr::AddResource(CurrencyType::Coin, 7);
            for (int ms = 0; ms < 10000 && engine::Settings::PendingWrites() > 0; ++ms) ::usleep(1000);
            report(engine::Settings::PendingWrites() == 0 ? 1 : 0);
        },
        [](long) { return true; });
    EXPECT_EQ(committed, 1) << "the writer committed the change without a Save";
    EXPECT_EQ(CurrencyMgr::GetCurrency(CurrencyType::Coin), 1007);
}
