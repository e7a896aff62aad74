#include "engine/storage/Settings.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/System.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sqlite3.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Opening and closing may wait this long for another process's lock.
constexpr int kOpenCloseBusyMs = 2000;
// A read waits at most this long for a lock (a WAL reader is rarely kept waiting at all).
constexpr int kReadBusyMs = 5;
// The writer has no busy timeout, so it does not wait inside SQLite for a lock: it backs off
// itself, and Save and Close can cut the wait short.
#ifndef __EMSCRIPTEN__
// Retry delays of the writer: a lock is retried soon and then less often; a failed write (a
// full disk) is retried slowly. Save cuts a delay short.
constexpr milliseconds kLockBackoffFirst{5};
constexpr milliseconds kLockBackoffMax{500};
constexpr milliseconds kFailBackoffFirst{1000};
constexpr milliseconds kFailBackoffMax{30000};
#endif

struct Queued {
    std::optional<Settings::Value> value; // nullopt: a delete
    uint64_t seq = 0;
};

// What one commit writes: the queued state at one moment, already coalesced.
struct Batch {
    bool deleteAll = false;
    std::vector<std::pair<std::string, Queued>> entries;
    uint64_t upTo = 0; // every set and delete numbered up to this one is in it
};

struct Store {
    // Guards everything below except the reader's statement (readMutex) and the writer's
    // connection (the writer thread's own while it runs).
    std::mutex mutex;
    std::condition_variable changed; // queue, retry, stop, commit result

    std::map<std::string, Settings::Value> memory; // used while no database is open
    // Set and deleted in memory, not yet committed: the latest per key. Reads see them.
    std::map<std::string, Queued> queued;
    uint64_t deleteAllSeq = 0; // a DeleteAll not yet committed (0: none)
    // A grouped write in progress: its sets and deletes wait here (reads see them) until the
    // outermost group ends, and then join the queue together, so one commit takes them all.
    int groupDepth = 0;
    std::map<std::string, std::optional<Settings::Value>> grouped;
    uint64_t nextSeq = 1;
    uint64_t committedSeq = 0; // everything numbered up to here is durable
    uint64_t failedAttempts = 0;
    bool retryNow = false;
    bool checkpoint = false;
    bool stop = false;
    bool discard = false; // stop without writing (Erase)
    Clock::time_point stopDeadline;
    std::vector<LogLine> notes; // lines from other threads, logged by the main thread
    bool running = false;       // a writer thread serves the open store
    std::thread writer;
    std::thread::id owner; // the thread that opened the store (the main thread)

    std::mutex readMutex;
    // Held while the writer thread is inside SQLite, so that a fork() waits until it is out:
    // a child must not start with SQLite's own locks held by a thread it does not have.
    std::mutex writeMutex;
    sqlite3* reader = nullptr;
    sqlite3_stmt* select = nullptr;

    sqlite3* writerDb = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;

    std::string path; // file of the open database
    bool warned = false;
    bool readWarned = false;
    bool exitHook = false;
    std::optional<std::string> replacedNotice;
};

// The function-local static is built on first use, so settings can be used before Open and during
// other static initialization.
Store& S() {
    static Store s;
    return s;
}

void Warn(const std::string& what) { Log::Error("settings store: " + what); }

// The low byte is the primary result code; extended codes add detail above it.
// SQLITE_BUSY_SNAPSHOT, for example, is 517, and 517 & 0xff is 5, which is SQLITE_BUSY.
bool IsBusy(int code) { return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED; }
bool IsCorrupt(int code) { return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB; }

// Writes the lines other threads left for the log. Main thread.
void DrainNotes() {
    Store& s = S();
    std::vector<LogLine> notes;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        notes.swap(s.notes);
    }
    for (const LogLine& n : notes) Log::Write(n.level, n.text);
}

bool OnOwnerThread() {
    Store& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.owner == std::thread::id() || s.owner == std::this_thread::get_id();
}

int Exec(sqlite3* db, const char* sql, std::string* error = nullptr) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK && error) *error = std::string(sql) + ": " + (err ? err : sqlite3_errstr(rc));
    sqlite3_free(err);
    return rc;
}

// One write inside the writer's transaction; the SQLite result code.
int Write(const std::string& key, const std::optional<Settings::Value>& v) {
    Store& s = S();
    sqlite3_stmt* st = v ? s.upsert : s.remove;
    // SQLite refuses to bind to a statement that has been stepped and not reset.
    sqlite3_reset(st);
    // SQLITE_TRANSIENT makes SQLite copy the bytes. The explicit length keeps any zero bytes
    // inside the string.
    sqlite3_bind_text(st, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (v) {
        if (auto* i = std::get_if<int64_t>(&*v)) {
            // The kind is stored beside the value so that ColumnValue can rebuild the same variant
            // type; both places must agree on the numbers.
            sqlite3_bind_int(st, 2, 0);
            sqlite3_bind_int64(st, 3, *i);
        } else if (auto* d = std::get_if<double>(&*v)) {
            sqlite3_bind_int(st, 2, 1);
            sqlite3_bind_double(st, 3, *d);
        } else {
            const std::string& str = std::get<std::string>(*v);
            sqlite3_bind_int(st, 2, 2);
            sqlite3_bind_text(st, 3, str.c_str(), static_cast<int>(str.size()), SQLITE_TRANSIENT);
        }
    }
    // A write yields no rows, so SQLITE_DONE is its success. It is mapped to SQLITE_OK to let
    // callers test for one value.
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Commits one batch as one transaction (all of it or nothing); the SQLite result code.
int Commit(const Batch& b, std::string& error) {
    sqlite3* db = S().writerDb;
    int rc = Exec(db, "BEGIN IMMEDIATE", &error);
    if (rc != SQLITE_OK) return rc;
    if (b.deleteAll) rc = Exec(db, "DELETE FROM settings", &error);
    for (auto it = b.entries.begin(); rc == SQLITE_OK && it != b.entries.end(); ++it) {
        rc = Write(it->first, it->second.value);
        if (rc != SQLITE_OK) error = "'" + it->first + "': " + sqlite3_errmsg(db);
    }
    if (rc == SQLITE_OK) rc = Exec(db, "COMMIT", &error);
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
    return rc;
}

#ifndef __EMSCRIPTEN__
// The writer thread: commits what is queued, in order, until stopped. A commit covers
// everything queued when it starts; sets made meanwhile go into the next one.
void WriterLoop() {
    Store& s = S();
    std::unique_lock<std::mutex> lock(s.mutex);
    milliseconds backoff{0};
    bool lockSaid = false, failureSaid = false;
    for (;;) {
        if (s.discard) break;
        const bool pending = !s.queued.empty() || s.deleteAllSeq != 0;
        if (!pending) {
            if (s.stop) break;
            if (s.checkpoint) {
                s.checkpoint = false;
                lock.unlock();
                {
                    std::lock_guard<std::mutex> inside(s.writeMutex);
                    Exec(s.writerDb, "PRAGMA wal_checkpoint(PASSIVE)");
                }
                lock.lock();
                continue;
            }
            s.changed.wait(lock);
            continue;
        }
        if (backoff.count() > 0 && !s.retryNow) {
            auto until = Clock::now() + backoff;
            if (s.stop) until = std::min(until, s.stopDeadline);
            s.changed.wait_until(lock, until, [&] { return s.retryNow || s.discard; });
            if (s.discard) break;
        }
        s.retryNow = false;
        Batch b;
        b.deleteAll = s.deleteAllSeq != 0;
        b.entries.assign(s.queued.begin(), s.queued.end());
        b.upTo = s.nextSeq - 1;

        lock.unlock();
        std::string error;
        int rc;
        {
            std::lock_guard<std::mutex> inside(s.writeMutex);
            rc = Commit(b, error);
        }
        lock.lock();

        if (rc == SQLITE_OK) {
            // Entries set again meanwhile carry a newer number and stay queued.
            for (const auto& [key, q] : b.entries)
                if (auto it = s.queued.find(key); it != s.queued.end() && it->second.seq <= b.upTo) s.queued.erase(it);
            if (s.deleteAllSeq != 0 && s.deleteAllSeq <= b.upTo) s.deleteAllSeq = 0;
            s.committedSeq = b.upTo;
            if (lockSaid || failureSaid)
                s.notes.push_back({LogLevel::Info, "settings store: the values kept in memory are written"});
            lockSaid = failureSaid = false;
            backoff = milliseconds{0};
        } else {
            ++s.failedAttempts;
            if (IsBusy(rc)) {
                if (!lockSaid)
                    s.notes.push_back({LogLevel::Warning, "settings store: locked by another process; values are kept "
                                                          "in memory and written when it is free"});
                lockSaid = true;
                backoff = backoff < kLockBackoffFirst ? kLockBackoffFirst : std::min(backoff * 2, kLockBackoffMax);
            } else {
                if (!failureSaid)
                    s.notes.push_back({LogLevel::Error, "settings store: cannot store " +
                                                            std::to_string(b.entries.size() + (b.deleteAll ? 1 : 0)) +
                                                            " values (" + error +
                                                            "); they are kept in memory and tried again"});
                failureSaid = true;
                backoff = backoff < kFailBackoffFirst ? kFailBackoffFirst : std::min(backoff * 2, kFailBackoffMax);
            }
            if (s.stop && Clock::now() >= s.stopDeadline) break;
        }
        s.changed.notify_all();
    }
    s.running = false;
    s.changed.notify_all();
}
#endif

#ifdef __EMSCRIPTEN__
// The web build has no threads: what the writer thread does runs here, on the main thread,
// once a frame and on Save. The store's folder lives in the browser's IndexedDB; the page's
// copy is written there after each commit (asynchronously: the browser finishes it even when
// the tab is closed right after).
void CommitQueuedNow() {
    static bool failureSaid = false; // said once until a commit goes through again
    Store& s = S();
    if (!s.running || (s.queued.empty() && s.deleteAllSeq == 0)) return;
    Batch b;
    b.deleteAll = s.deleteAllSeq != 0;
    b.entries.assign(s.queued.begin(), s.queued.end());
    b.upTo = s.nextSeq - 1;
    std::string error;
    const int rc = Commit(b, error);
    if (rc == SQLITE_OK) {
        for (const auto& [key, q] : b.entries)
            if (auto it = s.queued.find(key); it != s.queued.end() && it->second.seq <= b.upTo) s.queued.erase(it);
        if (s.deleteAllSeq != 0 && s.deleteAllSeq <= b.upTo) s.deleteAllSeq = 0;
        s.committedSeq = b.upTo;
        // One write-out at a time; commits made meanwhile go out with the next one.
        EM_ASM({
            if (typeof FS === "undefined" || !FS.syncfs) return;
            var st = Module.nightchaseSync || (Module.nightchaseSync = {busy : false, again : false});
            function run() {
                st.busy = true;
                FS.syncfs(false, function(err) {
                    st.busy = false;
                    if (err) console.error("settings store: the browser refused to store the settings (" + err + ")");
                    if (st.again) {
                        st.again = false;
                        run();
                    }
                });
            }
            if (st.busy)
                st.again = true;
            else
                run();
        });
    } else {
        ++s.failedAttempts;
        if (!failureSaid && IsBusy(rc))
            s.notes.push_back({LogLevel::Warning, "settings store: locked by another page; values are kept in "
                                                  "memory and written when it is free"});
        else if (!failureSaid)
            s.notes.push_back({LogLevel::Error, "settings store: cannot store " +
                                                    std::to_string(b.entries.size() + (b.deleteAll ? 1 : 0)) +
                                                    " values (" + error + "); they are kept in memory and tried again"});
        failureSaid = true;
        return;
    }
    if (failureSaid) s.notes.push_back({LogLevel::Info, "settings store: the values kept in memory are written"});
    failureSaid = false;
}

// The page calls this when it is hidden or closed: what was set is written now.
extern "C" EMSCRIPTEN_KEEPALIVE void nightchase_flush_settings() { engine::Settings::Save(); }
#endif

// Stops the writer (after it has written what is queued, unless discard) and waits for it.
void StopWriter(bool discard) {
    Store& s = S();
#ifdef __EMSCRIPTEN__
    if (!discard) CommitQueuedNow();
    s.running = false;
    return;
#endif
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.writer.joinable()) return;
        s.stop = true;
        s.discard = discard;
        s.retryNow = true;
        s.stopDeadline = Clock::now() + milliseconds(kOpenCloseBusyMs);
    }
    s.changed.notify_all();
    s.writer.join();
}

// Hands a finished group to the writer: all of it joins the queue under one hold of the
// lock, so the writer's next commit takes every entry or none. Caller holds s.mutex.
void QueueGrouped(Store& s) {
    for (auto& [k, v] : s.grouped) s.queued[k] = Queued{std::move(v), s.nextSeq++};
    s.grouped.clear();
}

void Put(const std::string& key, const std::optional<Settings::Value>& v) {
    Store& s = S();
    bool memoryOnly = false;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.running && s.groupDepth > 0) {
            s.grouped[key] = v;
            return;
        }
        if (!s.running) {
            memoryOnly = !s.warned;
            s.warned = true;
            if (v)
                s.memory[key] = *v;
            else
                s.memory.erase(key);
        } else {
            s.queued[key] = Queued{v, s.nextSeq++};
        }
    }
    s.changed.notify_all();
    if (memoryOnly) Log::Warning("settings store: no database open; values are kept in memory only");
    DrainNotes();
}

// Expects the value in the column right after the kind: Read passes 0 for "kind, value" and All
// passes 1 for "key, kind, value".
Settings::Value ColumnValue(sqlite3_stmt* st, int kindColumn) {
    const int kind = sqlite3_column_int(st, kindColumn);
    if (kind == 0) return static_cast<int64_t>(sqlite3_column_int64(st, kindColumn + 1));
    if (kind == 1) return sqlite3_column_double(st, kindColumn + 1);
    const unsigned char* t = sqlite3_column_text(st, kindColumn + 1);
    // The byte count is asked for after the text, because fetching the text may convert the value
    // and change its length.
    return std::string(t ? reinterpret_cast<const char*>(t) : "",
                       static_cast<size_t>(sqlite3_column_bytes(st, kindColumn + 1)));
}

std::optional<Settings::Value> Get(const std::string& key) {
    auto read = Settings::Read(key);
    const std::string error = read.HasError() ? read.Error() : std::string();
    std::optional<Settings::Value> v = read.HasError() ? std::nullopt : std::move(read).Get();
    Store& s = S();
    std::string line;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!error.empty() && !s.readWarned) line = "settings store: cannot read '" + key + "': " + error;
        s.readWarned = !error.empty();
    }
    if (!line.empty()) {
        if (OnOwnerThread()) {
            DrainNotes();
            Log::Error(line);
        } else {
            std::lock_guard<std::mutex> lock(s.mutex);
            s.notes.push_back({LogLevel::Error, line});
        }
    }
    return v;
}

void CloseConnections() {
    Store& s = S();
    sqlite3_finalize(s.upsert);
    sqlite3_finalize(s.remove);
    s.upsert = s.remove = nullptr;
    sqlite3_close(s.writerDb);
    s.writerDb = nullptr;
    std::lock_guard<std::mutex> lock(s.readMutex);
    sqlite3_finalize(s.select);
    s.select = nullptr;
    // The last connection to close checkpoints the write-ahead log into the database file.
    sqlite3_close(s.reader);
    s.reader = nullptr;
}

// Opens the reading connection, creating and checking the store; the SQLite result code,
// with the reason.
int OpenReader(const std::string& path, std::string& error) {
    Store& s = S();
    if (int rc = sqlite3_open_v2(path.c_str(), &s.reader,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
        rc != SQLITE_OK) {
        error = "cannot open " + path + ": " + (s.reader ? sqlite3_errmsg(s.reader) : "out of memory");
        return rc;
    }
    sqlite3_busy_timeout(s.reader, kOpenCloseBusyMs);
    // WAL with synchronous=FULL: every commit is synced to the disk before it counts, so a
    // power cut loses nothing that was committed (NORMAL would only survive a killed process).
    for (const char* sql :
         {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL",
          "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)"}) {
        if (const int rc = Exec(s.reader, sql, &error); rc != SQLITE_OK) return rc;
    }
    // A damaged page may not show until it is read: check the whole (small) store once.
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(s.reader, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(check);
        if (rc == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(check, 0);
            const std::string verdict = t ? reinterpret_cast<const char*>(t) : "";
            rc = verdict == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
            if (rc != SQLITE_OK) {
                std::string oneLine = verdict;
                for (char& c : oneLine)
                    if (c == '\n') c = ' ';
                error = "integrity check: " + oneLine;
            }
        } else if (rc != SQLITE_DONE) {
            error = std::string("integrity check: ") + sqlite3_errmsg(s.reader);
        } else {
            rc = SQLITE_OK;
        }
    } else {
        error = std::string("integrity check: ") + sqlite3_errmsg(s.reader);
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_OK) return rc;
    if ((rc = sqlite3_prepare_v2(s.reader, "SELECT kind, value FROM settings WHERE key=?1", -1, &s.select, nullptr)) !=
        SQLITE_OK) {
        error = std::string("cannot prepare statements: ") + sqlite3_errmsg(s.reader);
        return rc;
    }
    sqlite3_busy_timeout(s.reader, kReadBusyMs);
    return SQLITE_OK;
}

// Opens the writer thread's connection to the store the reader has made.
int OpenWriter(const std::string& path, std::string& error) {
    Store& s = S();
    int rc = sqlite3_open_v2(path.c_str(), &s.writerDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc == SQLITE_OK) rc = Exec(s.writerDb, "PRAGMA synchronous=FULL", &error);
    const char* upsert =
        "INSERT INTO settings(key, kind, value) VALUES(?1, ?2, ?3) ON CONFLICT(key) DO UPDATE SET kind=excluded.kind, "
        "value=excluded.value";
    if (rc == SQLITE_OK && ((rc = sqlite3_prepare_v2(s.writerDb, upsert, -1, &s.upsert, nullptr)) != SQLITE_OK ||
                            (rc = sqlite3_prepare_v2(s.writerDb, "DELETE FROM settings WHERE key=?1", -1, &s.remove,
                                                     nullptr)) != SQLITE_OK))
        error = std::string("cannot prepare statements: ") + sqlite3_errmsg(s.writerDb);
    else if (rc != SQLITE_OK && error.empty())
        error = "cannot open " + path + ": " + (s.writerDb ? sqlite3_errmsg(s.writerDb) : "out of memory");
    return rc;
}

// "settings.db" -> "settings.db.corrupt-20261224-131500" (a free name), with its log files.
std::string MoveAside(const std::string& path) {
    namespace fs = std::filesystem;
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &utc);
    std::string target = path + ".corrupt-" + stamp;
    std::error_code ec;
    // If the name with the stamp is taken, "-2" is added, then "-3" and so on, so an earlier kept
    // file is not overwritten.
    for (int n = 2; fs::exists(target, ec); ++n) target = path + ".corrupt-" + stamp + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    // An empty result tells Open that the main file could not be moved; its log files are then
    // left in place too.
    if (ec) return {};
    // The write-ahead log may hold commits not yet in the main file, so it moves along, and the
    // fresh database does not find it. It may be absent, so an error here is ignored. The "-shm"
    // file is only an index that SQLite rebuilds.
    fs::rename(path + "-wal", target + "-wal", ec);
    fs::remove(path + "-shm", ec);
    return target;
}

// fork() waits until no thread of ours is inside SQLite or holds the store's locks, so the
// child gets them all free. The child has no writer thread and must not use the parent's
// connections, so it starts with no store open.
void LockForFork() {
    Store& s = S();
    s.writeMutex.lock();
    s.readMutex.lock();
    s.mutex.lock();
}
void UnlockForFork() {
    Store& s = S();
    s.mutex.unlock();
    s.readMutex.unlock();
    s.writeMutex.unlock();
}
void ForgetInForkedChild() {
    Store& s = S();
    UnlockForFork();
    if (!s.writer.joinable()) return;
    s.writer.detach();
    // The parent's writer may be waiting on it, a thread the child does not have: a fresh one
    // (the old one is not destroyed, as it holds that waiter).
    new (&s.changed) std::condition_variable();
    s.running = false;
    s.queued.clear();
    s.grouped.clear();
    s.groupDepth = 0;
    s.deleteAllSeq = 0;
    s.committedSeq = s.nextSeq - 1;
    s.notes.clear();
    s.path.clear();
    // Abandoned, not closed: closing them here could touch the parent's files and locks.
    s.reader = s.writerDb = nullptr;
    s.select = s.upsert = s.remove = nullptr;
}

// The store holds consent, balances and a device id: the folder it makes and the database file
// are the owner's only (0700 / 0600), whatever the umask. A folder that was already there (it may
// be one the user chose, such as a shared one) keeps its mode; the database file is ours.
void CreateOwnerOnly(const std::filesystem::path& folder, const std::string& file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The folders made here, outermost first, so each gets its mode before anything goes in.
    std::vector<fs::path> missing;
    for (fs::path p = folder; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it)
        if (::mkdir(it->c_str(), 0700) == 0) ::chmod(it->c_str(), 0700);
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
}

// Writes the writer's log lines every frame, and makes everything durable when the app
// goes to the background (a phone may end a backgrounded app without asking).
class SettingsSystem final : public System {
public:
    void BeginFrame() override {
#ifdef __EMSCRIPTEN__
        CommitQueuedNow();
#endif
        DrainNotes();
        const bool background = Application::InBackground();
        if (background && !wasBackground) Settings::Save();
        wasBackground = background;
    }

private:
    bool wasBackground = false;
};
ENGINE_SYSTEM(SettingsSystem, -95);

} // namespace

SettingsOpen Settings::Open(const std::string& path) {
    Close();
    Store& s = S();
    std::error_code ec;
    const auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) CreateOwnerOnly(parent, path);
    SettingsOpen result = SettingsOpen::Opened;
    std::string error;
    int rc = OpenReader(path, error);
    if (IsCorrupt(rc)) {
        CloseConnections();
        const std::string aside = MoveAside(path);
        if (aside.empty()) {
            Warn(path + " is corrupt (" + error + ") and cannot be moved aside");
            return SettingsOpen::Failed;
        }
        Warn(path + " was corrupt (" + error + "); it is kept as " + aside + " and a fresh store is started");
        s.replacedNotice = aside;
        result = SettingsOpen::Replaced;
        error.clear();
        rc = OpenReader(path, error);
    }
    if (rc == SQLITE_OK) rc = OpenWriter(path, error);
    if (rc != SQLITE_OK) {
        Warn(error);
        CloseConnections();
        return SettingsOpen::Failed;
    }
    if (!s.exitHook) {
        s.exitHook = true;
        // Exit handlers run in reverse order of registration: the log, made before this one,
        // is still there when the store is closed at exit.
        Log::History();
        std::atexit([] { Settings::Close(); });
        pthread_atfork(LockForFork, UnlockForFork, ForgetInForkedChild);
    }
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.path = path;
        s.owner = std::this_thread::get_id();
        // Values set before the store opened are not lost: they are the first commit.
        for (auto& [k, v] : s.memory) s.queued[k] = Queued{std::move(v), s.nextSeq++};
        s.memory.clear();
        // A new writer starts with none of the last one's requests (nor those of a parent
        // process that forked while its writer was stopping).
        s.stop = s.discard = s.retryNow = s.checkpoint = false;
        s.running = true;
#ifndef __EMSCRIPTEN__
        s.writer = std::thread(WriterLoop);
#endif
    }
    return result;
}

bool Settings::Close() {
    Store& s = S();
    {
        // A group still open (the process exits inside one) is written whole.
        std::lock_guard<std::mutex> lock(s.mutex);
        QueueGrouped(s);
    }
    StopWriter(false);
    DrainNotes();
    std::size_t lost = 0;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.writerDb && !s.reader) return true;
        lost = s.queued.size() + (s.deleteAllSeq != 0 ? 1 : 0);
        s.queued.clear();
        s.deleteAllSeq = 0;
        s.committedSeq = s.nextSeq - 1;
        s.readWarned = false;
        s.path.clear();
    }
    if (lost > 0) Warn(std::to_string(lost) + " values could not be written: the store stayed locked or failing");
    CloseConnections();
    return lost == 0;
}

bool Settings::IsOpen() {
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().running;
}

void Settings::SetInt(const std::string& key, int value) { Put(key, Value(static_cast<int64_t>(value))); }
// Widening to double is exact, so GetFloat returns the same float.
void Settings::SetFloat(const std::string& key, float value) { Put(key, Value(static_cast<double>(value))); }
void Settings::SetString(const std::string& key, const std::string& value) { Put(key, Value(value)); }

Result<std::optional<Settings::Value>> Settings::Read(const std::string& key) {
    Store& s = S();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.running) {
            auto it = s.memory.find(key);
            if (it == s.memory.end()) return std::optional<Value>();
            return std::optional<Value>(it->second);
        }
        if (auto it = s.grouped.find(key); it != s.grouped.end()) return std::optional<Value>(it->second);
        if (auto it = s.queued.find(key); it != s.queued.end()) return it->second.value;
        if (s.deleteAllSeq != 0) return std::optional<Value>();
    }
    // Not queued: committed (a commit lands before its entries leave the queue) or absent.
    std::lock_guard<std::mutex> lock(s.readMutex);
    if (!s.select) return std::optional<Value>();
    sqlite3_stmt* st = s.select;
    sqlite3_reset(st);
    sqlite3_bind_text(st, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::optional<Value> out;
    std::string error;
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW)
        out = ColumnValue(st, 0);
    else if (rc != SQLITE_DONE)
        error = sqlite3_errmsg(s.reader);
    sqlite3_reset(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return Failure(error);
    return out;
}

// Kinds are not converted: a key stored with SetFloat as 2.0 gives the fallback here.
int Settings::GetInt(const std::string& key, int fallback) {
    auto v = Get(key);
    if (!v) return fallback;
    if (auto* i = std::get_if<int64_t>(&*v)) return static_cast<int>(*i);
    return fallback;
}

float Settings::GetFloat(const std::string& key, float fallback) {
    auto v = Get(key);
    if (!v) return fallback;
    if (auto* d = std::get_if<double>(&*v)) return static_cast<float>(*d);
    return fallback;
}

std::string Settings::GetString(const std::string& key, const std::string& fallback) {
    auto v = Get(key);
    if (!v) return fallback;
    if (auto* str = std::get_if<std::string>(&*v)) return *str;
    return fallback;
}

// True for a value of any kind; a failed read counts as absent.
bool Settings::HasKey(const std::string& key) { return Get(key).has_value(); }

void Settings::DeleteKey(const std::string& key) { Put(key, std::nullopt); }

void Settings::DeleteAll() {
    Store& s = S();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.memory.clear();
        if (!s.running) return;
        // Everything queued before (a group's entries too) is overruled; what is set after
        // goes on top.
        s.queued.clear();
        s.grouped.clear();
        s.deleteAllSeq = s.nextSeq++;
    }
    s.changed.notify_all();
    DrainNotes();
}

bool Settings::Erase() {
    Store& s = S();
    StopWriter(true); // erased, not written
    DrainNotes();
    std::string path;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.memory.clear();
        s.queued.clear();
        s.grouped.clear();
        s.deleteAllSeq = 0;
        s.committedSeq = s.nextSeq - 1;
        // Nothing written after this point may reach the disk: the store stays in memory.
        s.warned = true;
        s.readWarned = false;
        path.swap(s.path);
    }
    CloseConnections();
    if (path.empty()) return true;
    bool ok = true;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::error_code ec;
        std::filesystem::remove(path + suffix, ec);
        if (ec) {
            Warn("cannot remove " + path + suffix + ": " + ec.message());
            ok = false;
        }
    }
    // The folder was made for the store; it goes too when nothing else is left in it.
    std::error_code ec;
    const auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty() && std::filesystem::is_empty(parent, ec)) std::filesystem::remove(parent, ec);
    return ok;
}

bool Settings::Save() {
    Store& s = S();
    bool durable = false;
    {
        std::unique_lock<std::mutex> lock(s.mutex);
        if (!s.running) return false;
        const uint64_t target = s.nextSeq - 1;
        const uint64_t failedBefore = s.failedAttempts;
#ifdef __EMSCRIPTEN__
        lock.unlock();
        CommitQueuedNow();
        lock.lock();
#endif
        s.retryNow = true;
        s.checkpoint = true;
        s.changed.notify_all();
        s.changed.wait(lock, [&] {
            return s.committedSeq >= target || s.failedAttempts > failedBefore || !s.running;
        });
        durable = s.committedSeq >= target;
    }
    DrainNotes();
    return durable;
}

std::size_t Settings::PendingWrites() {
    Store& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.queued.size() + s.grouped.size() + (s.deleteAllSeq != 0 ? 1 : 0);
}

std::map<std::string, Settings::Value> Settings::All() {
    Store& s = S();
    std::map<std::string, Queued> queued;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.running) return s.memory;
        queued = s.queued;
        for (const auto& [k, v] : s.grouped) queued[k] = Queued{v, 0};
        if (s.deleteAllSeq != 0) {
            std::map<std::string, Value> out;
            for (const auto& [k, q] : queued)
                if (q.value) out[k] = *q.value;
            return out;
        }
    }
    std::map<std::string, Value> out;
    {
        std::lock_guard<std::mutex> lock(s.readMutex);
        sqlite3_stmt* st = nullptr;
        if (s.reader &&
            sqlite3_prepare_v2(s.reader, "SELECT key, kind, value FROM settings ORDER BY key", -1, &st, nullptr) ==
                SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                std::string key(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                static_cast<size_t>(sqlite3_column_bytes(st, 0)));
                out[key] = ColumnValue(st, 1);
            }
        }
        sqlite3_finalize(st);
    }
    for (const auto& [k, q] : queued) {
        if (q.value)
            out[k] = *q.value;
        else
            out.erase(k);
    }
    return out;
}

Settings::Group::Group() {
    Store& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    ++s.groupDepth;
}

Settings::Group::~Group() {
    Store& s = S();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.groupDepth > 0 && --s.groupDepth == 0) QueueGrouped(s);
    }
    s.changed.notify_all();
}

std::optional<std::string> Settings::TakeReplacedNotice() {
    auto notice = std::move(S().replacedNotice);
    // A moved-from optional still counts as holding a value, so without this reset a second call
    // would return a notice again.
    S().replacedNotice.reset();
    return notice;
}

} // namespace engine
