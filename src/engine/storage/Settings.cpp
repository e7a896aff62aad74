/*
 * Keeps the game's settings in one process-wide state that works in two modes: a plain map while
 * no database is open, and SQLite rows after a successful open. Sets and deletes go through Put,
 * which writes at once or, when another process holds the lock, leaves the change in a pending
 * map. FlushPending later carries these changes over, at each frame, before each new write, and on
 * Save and Close. Reads look at the pending changes before the database, so callers see their own
 * latest value even while it waits.
 */
#include "engine/storage/Settings.h"

#include "engine/core/Log.h"
#include "engine/core/System.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>

namespace engine {
namespace {

// A set in a frame waits at most this long for another process's lock before the value
// is kept in memory and retried on a later frame.
constexpr int kFrameBusyMs = 5;
// Opening and closing are not inside a frame: they may wait longer.
constexpr int kOpenCloseBusyMs = 2000;

// kind: 0 integer, 1 float, 2 string
struct Store {
    // Null means memory mode; Put, Read, All and Close branch on this pointer.
    sqlite3* db = nullptr;
    // These three statements are prepared once in OpenDatabase and reused, so they must be reset
    // around each use and finalized before the connection closes.
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* remove = nullptr;
    // Open empties this map into the database, so it holds nothing while one is open.
    std::map<std::string, Settings::Value> memory; // used while no database is open
    // Writes that found the store locked, in key order; nullopt is a delete. Reads see them.
    std::map<std::string, std::optional<Settings::Value>> pending;
    // A delete of all rows is waiting. It runs before anything in pending, whose entries were all
    // made after it.
    bool deleteAllPending = false;
    std::string path; // file of the open database
    // Nothing here sets this back to false, so the memory-only notice appears at most once per
    // process.
    bool warned = false;
    // Cleared when the waiting writes have all gone through or the store closes, so a later lock
    // is reported again.
    bool lockWarned = false;
    bool readWarned = false;
    std::optional<std::string> replacedNotice;
};

// The function-local static is built on first use, so settings can be used before Open and during
// other static initialization.
Store& S() {
    static Store s;
    return s;
}

void Warn(const std::string& what) { Log::Error("settings store: " + what); }

void MemoryOnly() {
    Store& s = S();
    if (!s.warned) {
        s.warned = true;
        Log::Warning("settings store: no database open; values are kept in memory only");
    }
}

// The low byte is the primary result code; extended codes add detail above it.
// SQLITE_BUSY_SNAPSHOT, for example, is 517, and 517 & 0xff is 5, which is SQLITE_BUSY.
bool IsBusy(int code) { return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED; }
bool IsCorrupt(int code) { return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB; }

int Exec(const char* sql, std::string* error = nullptr) {
    char* err = nullptr;
    const int rc = sqlite3_exec(S().db, sql, nullptr, nullptr, &err);
    // SQLite may fail without giving a message, so the text for the result code stands in.
    if (rc != SQLITE_OK && error) *error = std::string(sql) + ": " + (err ? err : sqlite3_errstr(rc));
    // SQLite allocated the message, so its own free must release it; a null pointer is accepted.
    sqlite3_free(err);
    return rc;
}

// One write to the database; the SQLite result code.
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

// Writes pending values in order; stops at the first that finds the store locked.
void FlushPending() {
    Store& s = S();
    if (!s.db || (s.pending.empty() && !s.deleteAllPending)) return;
    // The wipe must come first: run after the loop, it would also remove the values set since
    // DeleteAll.
    if (s.deleteAllPending) {
        std::string error;
        const int rc = Exec("DELETE FROM settings", &error);
        // The flag stays set and the pending values stay untouched, so the next call starts again
        // from here.
        if (IsBusy(rc)) return;
        if (rc != SQLITE_OK) Warn(error);
        s.deleteAllPending = false;
    }
    for (auto it = s.pending.begin(); it != s.pending.end();) {
        const int rc = Write(it->first, it->second);
        if (IsBusy(rc)) return;
        // An error other than a lock is logged and the entry dropped, so one bad write cannot hold
        // up those behind it forever.
        if (rc != SQLITE_OK) Warn("cannot store '" + it->first + "': " + sqlite3_errmsg(s.db));
        it = s.pending.erase(it);
    }
    // Reached only when nothing waits any more, so the log shows the end of each reported lock.
    if (s.lockWarned) {
        s.lockWarned = false;
        Log::Info("settings store: the values kept in memory are written");
    }
}

void Put(const std::string& key, const std::optional<Settings::Value>& v) {
    Store& s = S();
    if (!s.db) {
        MemoryOnly();
        if (v)
            s.memory[key] = *v;
        else
            s.memory.erase(key);
        return;
    }
    // Earlier values still waiting go first, so the order of sets holds.
    FlushPending();
    // If something still waits, the lock was just found held, so trying this write too would only
    // cost a second wait in the same call.
    if (s.pending.empty() && !s.deleteAllPending) {
        const int rc = Write(key, v);
        if (rc == SQLITE_OK) return;
        if (!IsBusy(rc)) {
            Warn("cannot store '" + key + "': " + sqlite3_errmsg(s.db));
            return;
        }
    }
    // A newer change replaces the waiting one for the same key: setting 1, 2 and 3 under a lock
    // later writes only 3.
    s.pending[key] = v;
    if (!s.lockWarned) {
        s.lockWarned = true;
        Log::Warning(
            "settings store: locked by another process; values are kept in memory and written when it is free");
    }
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

// Wraps Read for the typed getters and HasKey, logging only the first of a run of failures. An
// absent key is not a failure and ends the run.
std::optional<Settings::Value> Get(const std::string& key) {
    std::string error;
    auto v = Settings::Read(key, &error);
    Store& s = S();
    if (!error.empty()) {
        if (!s.readWarned) Warn("cannot read '" + key + "': " + error);
        s.readWarned = true;
    } else {
        s.readWarned = false;
    }
    return v;
}

// Also cleans up after an OpenDatabase that failed halfway, since SQLite accepts null for both
// finalize and close. Statements go first: sqlite3_close refuses while one is left and the
// connection would stay open.
void Finalize() {
    Store& s = S();
    sqlite3_finalize(s.upsert);
    sqlite3_finalize(s.select);
    sqlite3_finalize(s.remove);
    s.upsert = s.select = s.remove = nullptr;
    sqlite3_close(s.db);
    s.db = nullptr;
    s.path.clear();
}

// Opens the database file and prepares it; the SQLite result code, with the reason.
int OpenDatabase(const std::string& path, std::string& error) {
    Store& s = S();
    if (int rc = sqlite3_open_v2(path.c_str(), &s.db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
        rc != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails. It carries the message
        // and still has to be closed, which the caller does through Finalize.
        error = "cannot open " + path + ": " + (s.db ? sqlite3_errmsg(s.db) : "out of memory");
        return rc;
    }
    // The long wait covers the whole preparation; the short one for frames is set only at the end.
    sqlite3_busy_timeout(s.db, kOpenCloseBusyMs);
    // WAL with synchronous=FULL: every commit is synced to the disk before it returns, so a
    // power cut loses nothing that was set (NORMAL would only survive a killed process).
    for (const char* sql :
         {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL",
          "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)"}) {
        if (const int rc = Exec(sql, &error); rc != SQLITE_OK) return rc;
    }
    // A damaged page may not show until it is read: check the whole (small) store once.
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(s.db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(check);
        // A sound database gives the single row "ok"; otherwise the first row describes damage.
        // That becomes SQLITE_CORRUPT, so Open treats it like corruption reported by SQLite
        // itself.
        if (rc == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(check, 0);
            const std::string verdict = t ? reinterpret_cast<const char*>(t) : "";
            rc = verdict == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
            if (rc != SQLITE_OK) {
                // The report can span several lines; joining them keeps the log entry on one.
                std::string oneLine = verdict;
                for (char& c : oneLine)
                    if (c == '\n') c = ' ';
                error = "integrity check: " + oneLine;
            }
        } else if (rc != SQLITE_DONE) {
            error = std::string("integrity check: ") + sqlite3_errmsg(s.db);
        } else {
            rc = SQLITE_OK;
        }
    } else {
        error = std::string("integrity check: ") + sqlite3_errmsg(s.db);
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_OK) return rc;
    const char* upsert =
        "INSERT INTO settings(key, kind, value) VALUES(?1, ?2, ?3) ON CONFLICT(key) DO UPDATE SET kind=excluded.kind, "
        "value=excluded.value";
    if ((rc = sqlite3_prepare_v2(s.db, upsert, -1, &s.upsert, nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v2(s.db, "SELECT kind, value FROM settings WHERE key=?1", -1, &s.select, nullptr)) !=
            SQLITE_OK ||
        (rc = sqlite3_prepare_v2(s.db, "DELETE FROM settings WHERE key=?1", -1, &s.remove, nullptr)) != SQLITE_OK) {
        error = std::string("cannot prepare statements: ") + sqlite3_errmsg(s.db);
        return rc;
    }
    sqlite3_busy_timeout(s.db, kFrameBusyMs);
    return SQLITE_OK;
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

// Retries the writes that found the store locked, once a frame.
class SettingsSystem final : public System {
public:
    void BeginFrame() override { FlushPending(); }
};
ENGINE_SYSTEM(SettingsSystem, -90);

} // namespace

SettingsOpen Settings::Open(const std::string& path) {
    // Writes what the previous store still has waiting before its connection is replaced.
    Close();
    Store& s = S();
    std::error_code ec;
    const auto parent = std::filesystem::path(path).parent_path();
    // An error is not checked here; a missing folder shows up as a failure to open the file.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    SettingsOpen result = SettingsOpen::Opened;
    std::string error;
    int rc = OpenDatabase(path, error);
    // Only corruption replaces the file. A lock or a missing permission leaves it untouched and
    // ends in Failed below.
    if (IsCorrupt(rc)) {
        // The connection must be closed before its file is renamed.
        Finalize();
        const std::string aside = MoveAside(path);
        if (aside.empty()) {
            Warn(path + " is corrupt (" + error + ") and cannot be moved aside");
            return SettingsOpen::Failed;
        }
        Warn(path + " was corrupt (" + error + "); it is kept as " + aside + " and a fresh store is started");
        s.replacedNotice = aside;
        result = SettingsOpen::Replaced;
        error.clear();
        rc = OpenDatabase(path, error);
    }
    if (rc != SQLITE_OK) {
        Warn(error);
        Finalize();
        return SettingsOpen::Failed;
    }
    s.path = path;
    // Values set before the store opened are not lost.
    auto early = std::move(s.memory);
    s.memory.clear();
    for (auto& [k, v] : early) Put(k, v);
    return result;
}

void Settings::Close() {
    Store& s = S();
    if (!s.db) return;
    if (!s.pending.empty() || s.deleteAllPending) {
        // Flushing stops at the first write that stays locked, so a held lock does not cost this
        // wait once per value.
        sqlite3_busy_timeout(s.db, kOpenCloseBusyMs);
        FlushPending();
        if (!s.pending.empty() || s.deleteAllPending)
            Warn(std::to_string(s.pending.size()) + " values could not be written: the store stayed locked");
    }
    // What could not be written is dropped, or it would end up in whichever database is opened
    // next.
    s.pending.clear();
    s.deleteAllPending = false;
    s.lockWarned = s.readWarned = false;
    Finalize();
}

bool Settings::IsOpen() { return S().db != nullptr; }

void Settings::SetInt(const std::string& key, int value) { Put(key, Value(static_cast<int64_t>(value))); }
// Widening to double is exact, so GetFloat returns the same float.
void Settings::SetFloat(const std::string& key, float value) { Put(key, Value(static_cast<double>(value))); }
void Settings::SetString(const std::string& key, const std::string& value) { Put(key, Value(value)); }

std::optional<Settings::Value> Settings::Read(const std::string& key, std::string* error) {
    Store& s = S();
    if (!s.db) {
        auto it = s.memory.find(key);
        if (it == s.memory.end()) return std::nullopt;
        return it->second;
    }
    // A pending delete is found here as nullopt, which reads as absent even though the row still
    // exists.
    if (auto it = s.pending.find(key); it != s.pending.end()) return it->second;
    // The rows are as good as gone; values set after DeleteAll were already found in pending.
    if (s.deleteAllPending) return std::nullopt;
    sqlite3_stmt* st = s.select;
    sqlite3_reset(st);
    sqlite3_bind_text(st, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::optional<Value> out;
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW)
        out = ColumnValue(st, 0);
    else if (rc != SQLITE_DONE && error)
        *error = sqlite3_errmsg(s.db);
    // Ends the read, which would otherwise keep an old snapshot open and hold back checkpoints.
    // The value was copied out before this.
    sqlite3_reset(st);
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
    s.memory.clear();
    if (!s.db) return;
    // Waiting changes are older than this delete, so they must not be written after it.
    s.pending.clear();
    s.deleteAllPending = true;
    FlushPending();
    if (s.deleteAllPending && !s.lockWarned) {
        s.lockWarned = true;
        Log::Warning(
            "settings store: locked by another process; values are kept in memory and written when it is free");
    }
}

bool Settings::Erase() {
    Store& s = S();
    s.memory.clear();
    // Copied because Close clears the stored path.
    const std::string path = s.path;
    s.pending.clear(); // erased, not written
    s.deleteAllPending = false;
    Close();
    // Nothing written after this point may reach the disk: the store stays in memory.
    s.warned = true;
    if (path.empty()) return true;
    bool ok = true;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::error_code ec;
        // Removing a file that does not exist sets no error, so absent log files do not count as
        // failures.
        std::filesystem::remove(path + suffix, ec);
        if (ec) {
            Warn("cannot remove " + path + suffix + ": " + ec.message());
            ok = false;
        }
    }
    // The folder was made for the store; it goes too when nothing else is left in it.
    std::error_code ec;
    const auto parent = std::filesystem::path(path).parent_path();
    // If the folder cannot be examined, is_empty returns false and the folder stays.
    if (!parent.empty() && std::filesystem::is_empty(parent, ec)) std::filesystem::remove(parent, ec);
    s.path.clear();
    return ok;
}

void Settings::Save() {
    if (!S().db) return;
    FlushPending();
    // A passive checkpoint copies what it can without waiting for other connections. Its result
    // can be ignored because commits are already synced in the log.
    Exec("PRAGMA wal_checkpoint(PASSIVE)");
}

void Settings::Flush() { FlushPending(); }

// Counts keys, not calls: two waiting keys and a waiting DeleteAll give 3, however often each key
// was set.
std::size_t Settings::PendingWrites() { return S().pending.size() + (S().deleteAllPending ? 1 : 0); }

std::map<std::string, Settings::Value> Settings::All() {
    Store& s = S();
    if (!s.db) return s.memory;
    std::map<std::string, Value> out;
    sqlite3_stmt* st = nullptr;
    if (!s.deleteAllPending &&
        sqlite3_prepare_v2(s.db, "SELECT key, kind, value FROM settings ORDER BY key", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::string key(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                            static_cast<size_t>(sqlite3_column_bytes(st, 0)));
            out[key] = ColumnValue(st, 1);
        }
    }
    sqlite3_finalize(st);
    // Laid over the rows last, so waiting sets replace stored values and waiting deletes hide
    // them.
    for (const auto& [k, v] : s.pending) {
        if (v)
            out[k] = *v;
        else
            out.erase(k);
    }
    return out;
}

std::optional<std::string> Settings::TakeReplacedNotice() {
    auto notice = std::move(S().replacedNotice);
    // A moved-from optional still counts as holding a value, so without this reset a second call
    // would return a notice again.
    S().replacedNotice.reset();
    return notice;
}

} // namespace engine
