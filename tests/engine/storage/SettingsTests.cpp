/*
 * Exercises a persistent key and value store kept in an SQLite file, from plain round trips to the
 * ways such a file can fail. Most tests write through the static Settings interface, then close
 * and reopen it, so that what they read must come from disk and not from memory. Because the store
 * is one global per process, each test has to leave it in a state the fixture can close. Trouble
 * is staged from outside: a killed child process, a second SQLite connection that locks or alters
 * the file, or bytes written over it.
 */
#include "engine/storage/Settings.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

class SettingsTest : public ::testing::Test {
protected:
    // A new fixture is built for each test. The directory must stay declared above the file path,
    // since members are initialised in declaration order and the path is made from it.
    std::string dir = test::TempDir("settings");
    std::string db = dir + "/settings.db";
    void SetUp() override { ASSERT_EQ(engine::Settings::Open(db), engine::SettingsOpen::Opened); }
    void TearDown() override { engine::Settings::Close(); }
};

TEST_F(SettingsTest, ValuesRoundTripByKindAndSurviveReopen) {
    engine::Settings::SetInt("CurrentLevel", 3);
    engine::Settings::SetFloat("volume", 0.25f);
    // Quotes and SQL in a value must come back byte for byte, which pasting it into a statement's
    // text would not give.
    engine::Settings::SetString("user_uuid", "a'b\"; DROP TABLE settings; --");
    engine::Settings::SetString("键", "值");
    engine::Settings::Close();
    ASSERT_EQ(engine::Settings::Open(db), engine::SettingsOpen::Opened);
    EXPECT_EQ(engine::Settings::GetInt("CurrentLevel", 2), 3);
    EXPECT_FLOAT_EQ(engine::Settings::GetFloat("volume"), 0.25f);
    EXPECT_EQ(engine::Settings::GetString("user_uuid"), "a'b\"; DROP TABLE settings; --");
    EXPECT_EQ(engine::Settings::GetString("键"), "值");
    // The key exists but holds a float. The fallback comes back, not 0.25 converted to 0.
    EXPECT_EQ(engine::Settings::GetInt("volume", -1), -1) << "another kind reads as the fallback";
    EXPECT_EQ(engine::Settings::GetInt("missing", 2), 2);
}

TEST_F(SettingsTest, DeleteAndDeleteAll) {
    engine::Settings::SetInt("a", 1);
    engine::Settings::SetInt("b", 2);
    engine::Settings::DeleteKey("a");
    EXPECT_FALSE(engine::Settings::HasKey("a"));
    EXPECT_TRUE(engine::Settings::HasKey("b"));
    engine::Settings::DeleteAll();
    EXPECT_TRUE(engine::Settings::All().empty());
}

TEST_F(SettingsTest, AValueSetJustBeforeTheProcessIsKilledIsThereOnRestart) {
    // An SQLite connection must not be carried across fork, so the parent closes the store and the
    // child opens its own.
    engine::Settings::Close();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        engine::Log::SetConsole(false);
        // _exit leaves without running the test framework's exit code in the child. Both exit
        // codes count as a normal end, so the parent's signal check fails if the child never
        // reached the kill.
        if (engine::Settings::Open(db) == engine::SettingsOpen::Failed) _exit(1);
        engine::Settings::SetInt("CurrentCoinNum", 4242);
        kill(getpid(), SIGKILL); // no close, no flush
        _exit(2);
    }
    int status = 0;
    // Waiting first ensures the child is gone, and its file locks with it, before the store is
    // opened again.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(engine::Settings::Open(db), engine::SettingsOpen::Opened);
    EXPECT_EQ(engine::Settings::GetInt("CurrentCoinNum"), 4242);
}

namespace {
// A second connection to the store's file, as another process would hold it.
struct OtherConnection {
    sqlite3* db = nullptr;
    explicit OtherConnection(const std::string& path) { sqlite3_open(path.c_str(), &db); }
    ~OtherConnection() { sqlite3_close(db); }
    int Exec(const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }
    // Reads what is committed in the file, bypassing whatever Settings still keeps in memory. An
    // absent key gives nullopt.
    std::optional<int64_t> StoredInt(const std::string& key) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key=?1", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        std::optional<int64_t> out;
        if (sqlite3_step(st) == SQLITE_ROW) out = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return out;
    }
};
} // namespace

// Another process holding the write lock: sets and deletes are kept in memory (reads see
// them, in order), written on a later frame once the lock is gone, and nothing is lost.
TEST_F(SettingsTest, ALockedStoreKeepsValuesAndWritesThemWhenFree) {
    engine::LogCapture log;
    // Stored before the lock is taken, so the later delete has a real row to remove.
    engine::Settings::SetInt("gone", 1);
    OtherConnection other(db);
    // IMMEDIATE takes the write lock at once. A plain BEGIN would wait for the first write and
    // block nobody yet.
    ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);

    engine::Settings::SetInt("CurrentCoinNum", 7);
    engine::Settings::SetString("name", "a");
    engine::Settings::SetString("name", "b");
    engine::Settings::DeleteKey("gone");
    EXPECT_EQ(engine::Settings::GetInt("CurrentCoinNum"), 7) << "a set while locked is not lost";
    EXPECT_EQ(engine::Settings::GetString("name"), "b");
    EXPECT_FALSE(engine::Settings::HasKey("gone"));
    // Four calls leave three pending writes, because the second set of the same key replaces the
    // first: the coins, the name as b, and the delete.
    EXPECT_EQ(engine::Settings::PendingWrites(), 3u);
    engine::Settings::Flush();
    EXPECT_EQ(engine::Settings::PendingWrites(), 3u) << "still locked: still kept";
    EXPECT_EQ(log.Count("locked by another process"), 1) << "the lock is reported once";

    // Nothing was changed in this transaction, so the commit merely releases the lock.
    ASSERT_EQ(other.Exec("COMMIT"), SQLITE_OK);
    engine::Settings::Flush(); // what the next frame does
    EXPECT_EQ(engine::Settings::PendingWrites(), 0u);
    // Asked through the other connection, so the answer proves the value reached the file.
    EXPECT_EQ(other.StoredInt("CurrentCoinNum"), 7);
    EXPECT_EQ(other.StoredInt("gone"), std::nullopt);
    engine::Settings::Close();
    ASSERT_EQ(engine::Settings::Open(db), engine::SettingsOpen::Opened);
    EXPECT_EQ(engine::Settings::GetString("name"), "b");
}

// A file that is not a store (or a damaged one) is moved aside, kept for a person, and a
// fresh store starts; the game is told once.
TEST_F(SettingsTest, ACorruptStoreIsMovedAsideAndAFreshOneStarts) {
    engine::Settings::Close();
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        std::function<void()> spoil;
    } cases[] = {
        {"not a database", [&] { std::ofstream(db, std::ios::binary | std::ios::trunc) << std::string(4096, 'z'); }},
        {"damaged pages",
         [&] {
             ASSERT_EQ(engine::Settings::Open(db), engine::SettingsOpen::Opened);
             // Enough rows to spread the table over several pages, so the overwrite below hits
             // real content.
             for (int i = 0; i < 200; ++i) engine::Settings::SetString("k" + std::to_string(i), std::string(100, 'v'));
             engine::Settings::Save();
             engine::Settings::Close();
             std::fstream f(db, std::ios::binary | std::ios::in | std::ios::out);
             // With pages of 4096 bytes this lands 8 bytes into the second page. The first page
             // keeps its valid header, so the file still looks like a database and the damage lies
             // deeper inside.
             f.seekp(4096 + 8);
             f << std::string(4096 * 2, '\x7f');
         }},
    };
    for (const Case& c : cases) {
        // Clears the previous round's store and the broken copy it set aside, so each case starts
        // from an empty directory.
        for (const auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
        c.spoil();
        engine::LogCapture log;
        ASSERT_EQ(engine::Settings::Open(db), engine::SettingsOpen::Replaced) << c.what;
        // Taking the notice yields the path of the file moved aside and also clears it, which the
        // second call below confirms.
        const auto notice = engine::Settings::TakeReplacedNotice();
        ASSERT_TRUE(notice) << c.what;
        EXPECT_TRUE(fs::exists(*notice)) << "the broken file is kept: " << *notice;
        EXPECT_NE(notice->find("settings.db.corrupt-"), std::string::npos) << *notice;
        EXPECT_FALSE(engine::Settings::TakeReplacedNotice()) << "the player is told once";
        EXPECT_TRUE(log.Contains("was corrupt")) << c.what;
        engine::Settings::SetInt("fresh", 1);
        engine::Settings::Close();
        // Opened rather than Replaced: the fresh store is sound, and the replacement does not
        // repeat at the next start.
        ASSERT_EQ(engine::Settings::Open(db), engine::SettingsOpen::Opened) << c.what;
        EXPECT_EQ(engine::Settings::GetInt("fresh"), 1) << c.what;
        engine::Settings::Close();
    }
    ASSERT_EQ(engine::Settings::Open(db), engine::SettingsOpen::Opened);
}

TEST(Settings, AStoreThatCannotBeOpenedSaysSo) {
    engine::LogCapture log;
    const std::string dir = test::TempDir("settings-blocked");
    // A regular file stands where the path needs a directory, so opening fails whatever
    // permissions the test runs with.
    std::ofstream(dir + "/file") << "x";
    EXPECT_EQ(engine::Settings::Open(dir + "/file/settings.db"), engine::SettingsOpen::Failed);
    EXPECT_FALSE(engine::Settings::IsOpen());
    EXPECT_TRUE(log.Contains("settings store"));
}

// A read that fails is an error, said once, not a silent "absent".
TEST_F(SettingsTest, AFailedReadIsReportedAsAnError) {
    engine::Settings::SetInt("CurrentLevel", 3);
    OtherConnection other(db);
    // The table vanishes while Settings still has the file open, so its next read hits an SQL
    // error instead of a missing row.
    ASSERT_EQ(other.Exec("DROP TABLE settings"), SQLITE_OK); // the store as another program left it
    engine::LogCapture log;
    std::string error;
    EXPECT_FALSE(engine::Settings::Read("CurrentLevel", &error));
    EXPECT_NE(error.find("no such table"), std::string::npos) << error;
    // The stored value was 3, so 1 shows the fallback is used when the read fails.
    EXPECT_EQ(engine::Settings::GetInt("CurrentLevel", 1), 1);
    EXPECT_EQ(engine::Settings::GetInt("CurrentLevel", 1), 1);
    // Three reads of this key have failed by now, yet a single message is logged.
    EXPECT_EQ(log.Count("settings store: cannot read 'CurrentLevel'"), 1) << "reported once until reads work again";
}
