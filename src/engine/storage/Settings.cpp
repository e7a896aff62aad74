#include "engine/storage/Settings.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <filesystem>

namespace engine {
namespace {

// kind: 0 integer, 1 float, 2 string
struct Store {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* remove = nullptr;
    std::map<std::string, Settings::Value> memory; // used while no database is open
    std::string path;                              // file of the open database
    bool warned = false;
};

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

void Put(const std::string& key, const Settings::Value& v) {
    Store& s = S();
    if (!s.db) {
        MemoryOnly();
        s.memory[key] = v;
        return;
    }
    sqlite3_stmt* st = s.upsert;
    sqlite3_reset(st);
    sqlite3_bind_text(st, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (auto* i = std::get_if<int64_t>(&v)) {
        sqlite3_bind_int(st, 2, 0);
        sqlite3_bind_int64(st, 3, *i);
    } else if (auto* d = std::get_if<double>(&v)) {
        sqlite3_bind_int(st, 2, 1);
        sqlite3_bind_double(st, 3, *d);
    } else {
        const std::string& str = std::get<std::string>(v);
        sqlite3_bind_int(st, 2, 2);
        sqlite3_bind_text(st, 3, str.c_str(), static_cast<int>(str.size()), SQLITE_TRANSIENT);
    }
    if (sqlite3_step(st) != SQLITE_DONE) Warn("cannot store '" + key + "': " + sqlite3_errmsg(s.db));
    sqlite3_reset(st);
}

std::optional<Settings::Value> Get(const std::string& key) {
    Store& s = S();
    if (!s.db) {
        auto it = s.memory.find(key);
        if (it == s.memory.end()) return std::nullopt;
        return it->second;
    }
    sqlite3_stmt* st = s.select;
    sqlite3_reset(st);
    sqlite3_bind_text(st, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::optional<Settings::Value> out;
    if (sqlite3_step(st) == SQLITE_ROW) {
        const int kind = sqlite3_column_int(st, 0);
        if (kind == 0) out = static_cast<int64_t>(sqlite3_column_int64(st, 1));
        else if (kind == 1) out = sqlite3_column_double(st, 1);
        else {
            const unsigned char* t = sqlite3_column_text(st, 1);
            out = std::string(t ? reinterpret_cast<const char*>(t) : "", static_cast<size_t>(sqlite3_column_bytes(st, 1)));
        }
    }
    sqlite3_reset(st);
    return out;
}

bool Exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(S().db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        Warn(std::string(sql) + ": " + (err ? err : "?"));
        sqlite3_free(err);
        return false;
    }
    return true;
}

} // namespace

bool Settings::Open(const std::string& path) {
    Close();
    Store& s = S();
    std::error_code ec;
    const auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (sqlite3_open_v2(path.c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
        Warn("cannot open " + path + ": " + (s.db ? sqlite3_errmsg(s.db) : "out of memory"));
        sqlite3_close(s.db);
        s.db = nullptr;
        return false;
    }
    sqlite3_busy_timeout(s.db, 2000);
    // WAL with synchronous=NORMAL survives a killed process (each statement commits);
    // FULL would add power-loss safety at ten times the cost per write.
    if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=NORMAL") ||
        !Exec("CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)")) {
        Close();
        return false;
    }
    const char* upsert = "INSERT INTO settings(key, kind, value) VALUES(?1, ?2, ?3) ON CONFLICT(key) DO UPDATE SET kind=excluded.kind, value=excluded.value";
    if (sqlite3_prepare_v2(s.db, upsert, -1, &s.upsert, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(s.db, "SELECT kind, value FROM settings WHERE key=?1", -1, &s.select, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(s.db, "DELETE FROM settings WHERE key=?1", -1, &s.remove, nullptr) != SQLITE_OK) {
        Warn(std::string("cannot prepare statements: ") + sqlite3_errmsg(s.db));
        Close();
        return false;
    }
    s.path = path;
    // Values set before the store opened are not lost.
    auto pending = std::move(s.memory);
    s.memory.clear();
    for (auto& [k, v] : pending) Put(k, v);
    return true;
}

void Settings::Close() {
    Store& s = S();
    if (!s.db) return;
    sqlite3_finalize(s.upsert);
    sqlite3_finalize(s.select);
    sqlite3_finalize(s.remove);
    s.upsert = s.select = s.remove = nullptr;
    sqlite3_close(s.db);
    s.db = nullptr;
    s.path.clear();
}

bool Settings::IsOpen() { return S().db != nullptr; }

void Settings::SetInt(const std::string& key, int value) { Put(key, static_cast<int64_t>(value)); }
void Settings::SetFloat(const std::string& key, float value) { Put(key, static_cast<double>(value)); }
void Settings::SetString(const std::string& key, const std::string& value) { Put(key, value); }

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

bool Settings::HasKey(const std::string& key) { return Get(key).has_value(); }

void Settings::DeleteKey(const std::string& key) {
    Store& s = S();
    if (!s.db) {
        s.memory.erase(key);
        return;
    }
    sqlite3_reset(s.remove);
    sqlite3_bind_text(s.remove, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(s.remove) != SQLITE_DONE) Warn("cannot delete '" + key + "': " + sqlite3_errmsg(s.db));
    sqlite3_reset(s.remove);
}

void Settings::DeleteAll() {
    Store& s = S();
    s.memory.clear();
    if (s.db) Exec("DELETE FROM settings");
}

bool Settings::Erase() {
    Store& s = S();
    s.memory.clear();
    const std::string path = s.path;
    Close();
    // Nothing written after this point may reach the disk: the store stays in memory.
    s.warned = true;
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
    s.path.clear();
    return ok;
}

void Settings::Save() {
    if (S().db) Exec("PRAGMA wal_checkpoint(PASSIVE)");
}

std::map<std::string, Settings::Value> Settings::All() {
    Store& s = S();
    if (!s.db) return s.memory;
    std::map<std::string, Value> out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(s.db, "SELECT key, kind, value FROM settings ORDER BY key", -1, &st, nullptr) != SQLITE_OK) return out;
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        const int kind = sqlite3_column_int(st, 1);
        if (kind == 0) out[key] = static_cast<int64_t>(sqlite3_column_int64(st, 2));
        else if (kind == 1) out[key] = sqlite3_column_double(st, 2);
        else {
            const unsigned char* t = sqlite3_column_text(st, 2);
            out[key] = std::string(t ? reinterpret_cast<const char*>(t) : "", static_cast<size_t>(sqlite3_column_bytes(st, 2)));
        }
    }
    sqlite3_finalize(st);
    return out;
}

} // namespace engine
