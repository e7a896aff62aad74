#pragma once
// Stored settings: integers, floats and strings by key, kept in a SQLite database (WAL).
// Every set is committed and synced to the disk before it returns (full sync), so neither a
// killed process nor a power cut loses a value that was set. Keys and values are bound
// parameters, never part of the SQL text. Main thread. Until Open succeeds the store works
// in memory only (and says so once).
//
// A set never waits long: when another process holds the store's write lock, the value is
// kept in memory (reads see it), the write is retried every frame until it lands, and the
// log says so once. A corrupt store file is moved aside (kept for a person to look at) and a
// fresh store starts; the game learns of it once through TakeReplacedNotice().
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace engine {

enum class SettingsOpen {
    Opened,   // the store at the path is open
    Replaced, // the file there was corrupt: moved aside, and a fresh store is open
    Failed,   // no store could be opened (logged); values are kept in memory only
};

class Settings {
public:
    using Value = std::variant<int64_t, double, std::string>;

    // Opens (creating) the store at path.
    [[nodiscard]] static SettingsOpen Open(const std::string& path);
    // Writes what is still pending (waiting a little for a lock), then closes.
    static void Close();
    static bool IsOpen();

    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    // Stored value, or fallback when absent or of another kind. A failed read is logged as
    // an error (once until reads work again) and gives the fallback.
    static int GetInt(const std::string& key, int fallback = 0);
    static float GetFloat(const std::string& key, float fallback = 0.0f);
    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static bool HasKey(const std::string& key);
    // The stored value: nullopt when absent, or when it cannot be read (then *error says why).
    static std::optional<Value> Read(const std::string& key, std::string* error = nullptr);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Deletes every entry and the database files themselves (and their folder when it is then
    // empty); the store then works in memory only until the next Open, so nothing set
    // afterwards reaches the disk. False when a file could not be removed.
    static bool Erase();
    // Makes sure everything is on disk (pending writes, then a checkpoint of the write-ahead log).
    static void Save();
    // Retries writes that found the store locked; the engine calls it every frame.
    static void Flush();
    // Number of sets and deletes kept in memory because the store was locked.
    static std::size_t PendingWrites();
    // Every stored entry (dumps), pending writes included.
    static std::map<std::string, Value> All();

    // Once after Open replaced a corrupt store: the path the broken file was moved to.
    // Later calls give nullopt, so the player is told once.
    static std::optional<std::string> TakeReplacedNotice();
};

} // namespace engine
