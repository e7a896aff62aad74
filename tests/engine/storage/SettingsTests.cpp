#include "engine/storage/Settings.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <functional>
#include <fstream>
#include <mutex>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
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

namespace {
// A second connection to the store's file, as another process would hold it.
struct OtherConnection {
    sqlite3* db = nullptr;
    explicit OtherConnection(const std::string& path) { sqlite3_open(path.c_str(), &db); }
    ~OtherConnection() { sqlite3_close(db); }
    int Exec(const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }
    std::optional<int64_t> StoredInt(const std::string& key) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key=?1", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        std::optional<int64_t> out;
        if (sqlite3_step(st) == SQLITE_ROW) out = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return out;
    }
    // Every row as the file holds it, values as text.
    std::map<std::string, std::string> Rows() {
        std::map<std::string, std::string> out;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT key, CAST(value AS TEXT) FROM settings", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            out[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
                reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        sqlite3_finalize(st);
        return out;
    }
};

// Holds the store's write lock from another thread and connection, as another process
// would, until released. A set that waited for the lock would keep it held for good; the
// holder then gives up after a long while, and Release says so.
class LockHolder {
public:
    explicit LockHolder(const std::string& path) : other(path) {
        thread = std::thread([this] {
            std::unique_lock<std::mutex> lock(mutex);
            held = other.Exec("BEGIN IMMEDIATE") == SQLITE_OK;
            changed.notify_all();
            gaveUp = !changed.wait_for(lock, std::chrono::seconds(20), [&] { return release; });
            other.Exec("COMMIT");
            held = false;
        });
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return held; });
    }
    ~LockHolder() { Release(); }
    bool Held() {
        std::lock_guard<std::mutex> lock(mutex);
        return held;
    }
    // Lets the lock go; true when it was held until now.
    bool Release() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            release = true;
        }
        changed.notify_all();
        if (thread.joinable()) thread.join();
        return !gaveUp;
    }

private:
    OtherConnection other;
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false, release = false, gaveUp = false;
    std::thread thread;
};

using Model = std::map<std::string, engine::Settings::Value>;

std::map<std::string, std::string> AsRows(const Model& m) {
    std::map<std::string, std::string> out;
    for (const auto& [k, v] : m) {
        if (auto* i = std::get_if<int64_t>(&v))
            out[k] = std::to_string(*i);
        else
            out[k] = std::get<std::string>(v);
    }
    return out;
}

// One step of a sequence, applied to the store and to a plain map that says what the store
// must then hold.
struct Step {
    enum Kind { Int, Text, Delete, DeleteAll } kind;
    std::string key;
    int number = 0;
    std::string text;
    void Apply(Model& model) const {
        switch (kind) {
            case Int:
                engine::Settings::SetInt(key, number);
                model[key] = int64_t{number};
                break;
            case Text:
                engine::Settings::SetString(key, text);
                model[key] = text;
                break;
            case Delete:
                engine::Settings::DeleteKey(key);
                model.erase(key);
                break;
            case DeleteAll:
                engine::Settings::DeleteAll();
                model.clear();
                break;
        }
    }
};
Step SetI(std::string key, int n) { return {Step::Int, std::move(key), n, {}}; }
Step SetS(std::string key, std::string t) { return {Step::Text, std::move(key), 0, std::move(t)}; }
Step Del(std::string key) { return {Step::Delete, std::move(key), 0, {}}; }
Step DelAll() { return {Step::DeleteAll, {}, 0, {}}; }

// Many sets and deletes over a few keys, with a delete of everything in the middle.
std::vector<Step> Churn() {
    std::vector<Step> steps;
    for (int i = 0; i < 600; ++i) {
        const std::string key = "k" + std::to_string(i % 7);
        if (i % 11 == 5)
            steps.push_back(Del(key));
        else if (i % 3 == 0)
            steps.push_back(SetS(key, "v" + std::to_string(i)));
        else
            steps.push_back(SetI(key, i));
        if (i == 300) steps.push_back(DelAll());
    }
    return steps;
}
} // namespace

// Sets and deletes are seen at once (on this thread and on another), and after Save the
// file holds exactly what they leave, in their order: the last set of a key wins, and a
// delete or a delete of everything keeps its place between sets. Each case starts from a
// store holding a=0 and z=9.
TEST_F(SettingsTest, SetsAreSeenAtOnceAndSaveLeavesThemOnDiskInOrder) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"the last set of a key wins", {SetI("a", 1), SetI("a", 2), SetI("a", 3)}},
        {"a key changes kind", {SetI("b", 1), SetS("b", "x")}},
        {"a delete after a set", {SetI("b", 1), Del("b"), Del("z")}},
        {"a set after a delete", {Del("a"), SetI("a", 2)}},
        {"a delete of everything between sets", {SetI("b", 1), DelAll(), SetI("c", 3), SetS("a", "again")}},
        {"a delete of everything last", {SetI("b", 1), DelAll()}},
        {"two deletes of everything", {DelAll(), SetI("c", 1), DelAll(), SetI("d", 2), Del("d"), SetI("e", 5)}},
        {"hundreds of sets and deletes", Churn()},
    };
    for (const Case& c : cases) {
        engine::Settings::DeleteAll();
        engine::Settings::SetInt("a", 0);
        engine::Settings::SetInt("z", 9);
        ASSERT_TRUE(engine::Settings::Save()) << c.what;
        Model model = {{"a", int64_t{0}}, {"z", int64_t{9}}};
        int unseen = 0;
        for (const Step& step : c.steps) {
            step.Apply(model);
            const std::string key = step.kind == Step::DeleteAll ? "z" : step.key;
            const auto it = model.find(key);
            const auto read = engine::Settings::Read(key).ValueOr(std::nullopt);
            if (it == model.end() ? read.has_value() : read != it->second) ++unseen;
        }
        EXPECT_EQ(unseen, 0) << c.what << ": steps whose result a read right after did not see";
        EXPECT_EQ(engine::Settings::All(), model) << c.what;
        std::optional<engine::Settings::Value> elsewhere;
        std::thread([&] { elsewhere = engine::Settings::Read("a").ValueOr(std::nullopt); }).join();
        EXPECT_EQ(elsewhere, engine::Settings::Read("a").ValueOr(std::nullopt))
            << c.what << ": another thread reads the same";

        ASSERT_TRUE(engine::Settings::Save()) << c.what;
        EXPECT_EQ(engine::Settings::PendingWrites(), 0u) << c.what;
        EXPECT_EQ(OtherConnection(db).Rows(), AsRows(model)) << c.what << ": on disk after Save";
        engine::Settings::Close();
        ASSERT_EQ(engine::Settings::Open(db), engine::SettingsOpen::Opened);
        EXPECT_EQ(engine::Settings::All(), model) << c.what << ": after reopening";
    }
}

TEST_F(SettingsTest, CloseWithWritesQueuedLosesNone) {
    Model model;
    for (int i = 0; i < 3000; ++i) {
        const std::string key = "key" + std::to_string(i % 1000);
        engine::Settings::SetInt(key, i);
        model[key] = int64_t{i};
    }
    engine::Settings::Close();
    EXPECT_EQ(OtherConnection(db).Rows(), AsRows(model));
}

// A killed process keeps what it saved, and of what it set after its last Save a commit is
// there whole or not at all: the store holds the state after some prefix of the sets.
TEST_F(SettingsTest, AKilledProcessKeepsWhatWasSavedAndNoHalfOfALaterCommit) {
    engine::Settings::Close();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        engine::Log::SetConsole(false);
        if (engine::Settings::Open(db) == engine::SettingsOpen::Failed) _exit(1);
        for (int i = 1; i <= 500; ++i) {
            engine::Settings::SetInt("a", i);
            engine::Settings::SetInt("b", i);
        }
        if (!engine::Settings::Save()) _exit(3);
        for (int i = 501;; ++i) {
            engine::Settings::SetInt("a", i);
            engine::Settings::SetInt("b", i);
            if (i == 600) (void)!write(fds[1], "x", 1); // the parent kills it from here on
        }
    }
    close(fds[1]);
    char c = 0;
    ASSERT_EQ(read(fds[0], &c, 1), 1);
    close(fds[0]);
    kill(child, SIGKILL); // no close, no Save
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(engine::Settings::Open(db), engine::SettingsOpen::Opened);
    const int a = engine::Settings::GetInt("a"), b = engine::Settings::GetInt("b");
    EXPECT_GE(a, 500) << "what was saved is there";
    EXPECT_TRUE(b == a || b == a - 1) << "a=" << a << " b=" << b;
}

// A grouped write: its sets are seen at once but reach the file together when the group
// ends; a Save inside the group makes durable only what came before it; groups nest.
TEST_F(SettingsTest, AGroupedWriteReachesTheFileInOneCommit) {
    engine::Settings::SetInt("level", 2);
    {
        engine::Settings::Group outer;
        engine::Settings::SetInt("level", 3);
        {
            engine::Settings::Group inner;
            engine::Settings::SetInt("coins", 1200);
            engine::Settings::DeleteKey("old");
        }
        EXPECT_EQ(engine::Settings::GetInt("level"), 3) << "a grouped set is read at once";
        EXPECT_EQ(engine::Settings::GetInt("coins"), 1200) << "an inner group's too";
        EXPECT_EQ(engine::Settings::All().at("coins"), engine::Settings::Value(int64_t{1200}));
        // The group's three, and level=2 from before it unless the writer has taken that already.
        const std::size_t pending = engine::Settings::PendingWrites();
        EXPECT_TRUE(pending == 3u || pending == 4u) << pending;
        EXPECT_TRUE(engine::Settings::Save()) << "what came before the group";
        OtherConnection before(db);
        EXPECT_EQ(before.StoredInt("level"), 2) << "the group is held back until it ends";
        EXPECT_EQ(before.StoredInt("coins"), std::nullopt) << "the inner group ended inside the outer one";
    }
    ASSERT_TRUE(engine::Settings::Save());
    OtherConnection after(db);
    EXPECT_EQ(after.StoredInt("level"), 3);
    EXPECT_EQ(after.StoredInt("coins"), 1200);
}

// A child sets two keys in one group, again and again, with single sets in between that keep
// the writer busy; killed at any moment, the store never has one key of a group without the
// other. (The same two sets made one by one may land in two commits.)
TEST_F(SettingsTest, AKilledProcessKeepsAGroupWholeOrNotAtAll) {
    engine::Settings::Close();
    for (int round = 0; round < 5; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            engine::Log::SetConsole(false);
            if (engine::Settings::Open(db) == engine::SettingsOpen::Failed) _exit(1);
            for (int i = 1;; ++i) {
                {
                    engine::Settings::Group both;
                    engine::Settings::SetInt("level", i);
                    engine::Settings::SetInt("coins", i * 7);
                }
                engine::Settings::SetInt("noise" + std::to_string(i % 50), i);
                if (i == 300) (void)!write(fds[1], "x", 1);
            }
        }
        close(fds[1]);
        char c = 0;
        ASSERT_EQ(read(fds[0], &c, 1), 1);
        close(fds[0]);
        usleep(static_cast<useconds_t>(round * 700));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        ASSERT_EQ(engine::Settings::Open(db), engine::SettingsOpen::Opened);
        const int level = engine::Settings::GetInt("level"), coins = engine::Settings::GetInt("coins");
        EXPECT_EQ(coins, level * 7) << "round " << round << ": level=" << level << " coins=" << coins;
        engine::Settings::Close();
    }
    ASSERT_EQ(engine::Settings::Open(db), engine::SettingsOpen::Opened);
}

// A child made by fork() while the store is open has no writer thread: it starts with no
// store open, opens its own, and the parent's store goes on working.
TEST_F(SettingsTest, AForkedChildStartsWithNoStoreOpen) {
    engine::Settings::SetInt("x", 5);
    ASSERT_TRUE(engine::Settings::Save());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        engine::Log::SetConsole(false);
        if (engine::Settings::IsOpen()) _exit(1);
        if (engine::Settings::Open(db) != engine::SettingsOpen::Opened) _exit(2);
        if (engine::Settings::GetInt("x") != 5) _exit(3);
        engine::Settings::SetInt("y", 6);
        engine::Settings::Close();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the parent's store looked open, 2: could not open, 3: did not read";
    EXPECT_EQ(engine::Settings::GetInt("y"), 6) << "the child's write";
    engine::Settings::SetInt("z", 7);
    EXPECT_TRUE(engine::Settings::Save());
}

// A fork while the store is closing (here: Close waits for another process's lock) gives a
// child whose own store must work like any other: every Save durable, not only the first.
TEST_F(SettingsTest, AChildForkedWhileTheStoreClosesHasAWorkingStore) {
    engine::Settings::SetInt("x", 1);
    ASSERT_TRUE(engine::Settings::Save());
    LockHolder lock(db);
    engine::Settings::SetInt("x", 2); // queued: Close waits for the lock to write it
    std::thread closing([] { engine::Settings::Close(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // Close is waiting by now
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        engine::Log::SetConsole(false);
        const std::string own = db + ".child";
        if (engine::Settings::Open(own) != engine::SettingsOpen::Opened) _exit(2);
        for (int i = 0; i < 3; ++i) {
            engine::Settings::SetInt("n", i);
            if (!engine::Settings::Save()) _exit(3 + i);
        }
        engine::Settings::Close();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(lock.Release());
    closing.join();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: could not open; 3 and on: that Save was not durable";
    ASSERT_EQ(engine::Settings::Open(db), engine::SettingsOpen::Opened);
}

// Another process holding the write lock: a set returns at once (the lock is still held
// when it has), reads see it, Save says it is not yet durable instead of waiting, the lock
// is said once, and everything is written once the lock goes.
TEST_F(SettingsTest, ALockedStoreDoesNotHoldASetAndWritesItOnceFree) {
    engine::LogCapture log;
    engine::Settings::SetInt("gone", 1);
    ASSERT_TRUE(engine::Settings::Save());
    LockHolder lock(db);

    engine::Settings::SetInt("CurrentCoinNum", 7);
    engine::Settings::SetString("name", "a");
    engine::Settings::SetString("name", "b");
    engine::Settings::DeleteKey("gone");
    EXPECT_TRUE(lock.Held()) << "the sets returned while the lock was held";
    EXPECT_EQ(engine::Settings::GetInt("CurrentCoinNum"), 7) << "a set while locked is not lost";
    EXPECT_EQ(engine::Settings::GetString("name"), "b");
    EXPECT_FALSE(engine::Settings::HasKey("gone"));
    EXPECT_FALSE(engine::Settings::Save()) << "not durable while locked";
    EXPECT_FALSE(engine::Settings::Save());
    EXPECT_EQ(engine::Settings::PendingWrites(), 3u) << "still locked: still kept";
    EXPECT_EQ(OtherConnection(db).StoredInt("CurrentCoinNum"), std::nullopt);
    EXPECT_EQ(log.Count("locked by another process"), 1) << "the lock is said once";

    EXPECT_TRUE(lock.Release()) << "the lock was held until the test let it go";
    EXPECT_TRUE(engine::Settings::Save());
    EXPECT_EQ(engine::Settings::PendingWrites(), 0u);
    OtherConnection other(db);
    EXPECT_EQ(other.StoredInt("CurrentCoinNum"), 7);
    EXPECT_EQ(other.StoredInt("gone"), std::nullopt);
    EXPECT_EQ(log.Count("the values kept in memory are written"), 1);
    engine::Settings::Close();
    ASSERT_EQ(engine::Settings::Open(db), engine::SettingsOpen::Opened);
    EXPECT_EQ(engine::Settings::GetString("name"), "b");
}

// A write that fails for another reason than a lock (here the file may not grow, as on a
// full disk) is said once, the value stays in memory, and it is written once writes work.
TEST_F(SettingsTest, AFailedWriteKeepsTheValueAndWritesItLater) {
    engine::LogCapture log;
    engine::Settings::SetInt("small", 1);
    ASSERT_TRUE(engine::Settings::Save());
    namespace fs = std::filesystem;
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto oldSignal = signal(SIGXFSZ, SIG_IGN);
    rlimit tight = before;
    tight.rlim_cur = static_cast<rlim_t>(std::max(fs::file_size(db), fs::file_size(db + "-wal")) + 4096);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);

    const std::string big(1 << 20, 'v');
    engine::Settings::SetString("big", big);
    const bool savedWhileFull = engine::Settings::Save();
    const bool savedAgain = engine::Settings::Save();
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, oldSignal);

    EXPECT_FALSE(savedWhileFull);
    EXPECT_FALSE(savedAgain);
    EXPECT_EQ(log.Count("settings store: cannot store"), 1) << "said once";
    EXPECT_EQ(engine::Settings::GetString("big"), big) << "kept in memory";
    EXPECT_TRUE(engine::Settings::Save()) << "written once the file may grow";
    engine::Settings::Close();
    ASSERT_EQ(engine::Settings::Open(db), engine::SettingsOpen::Opened);
    EXPECT_EQ(engine::Settings::GetString("big"), big);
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
    ASSERT_TRUE(engine::Settings::Save());
    OtherConnection other(db);
    ASSERT_EQ(other.Exec("DROP TABLE settings"), SQLITE_OK); // the store as another program left it
    engine::LogCapture log;
    auto read = engine::Settings::Read("CurrentLevel");
    ASSERT_TRUE(read.HasError());
    EXPECT_NE(read.Error().find("no such table"), std::string::npos) << read.Error();
    EXPECT_EQ(engine::Settings::GetInt("CurrentLevel", 1), 1);
    EXPECT_EQ(engine::Settings::GetInt("CurrentLevel", 1), 1);
    EXPECT_EQ(log.Count("settings store: cannot read 'CurrentLevel'"), 1) << "reported once until reads work again";
}
