#pragma once
// Stored settings: integers, floats and strings by key, kept in a SQLite database (WAL).
// Every set is committed before it returns, so a process killed right after SetInt finds
// the value on restart. Keys and values are bound parameters, never part of the SQL text.
// Main thread. Until Open succeeds the store works in memory only (and says so once).
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace engine {

class Settings {
public:
    using Value = std::variant<int64_t, double, std::string>;

    // Opens (creating) the store at path; false with a logged reason when it cannot.
    static bool Open(const std::string& path);
    static void Close();
    static bool IsOpen();

    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    // Stored value, or fallback when absent or of another kind.
    static int GetInt(const std::string& key, int fallback = 0);
    static float GetFloat(const std::string& key, float fallback = 0.0f);
    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Deletes every entry and the database files themselves (and their folder when it is then
    // empty); the store then works in memory only until the next Open, so nothing set
    // afterwards reaches the disk. False when a file could not be removed.
    static bool Erase();
    // Makes sure everything is on disk (a checkpoint of the write-ahead log).
    static void Save();
    // Every stored entry (dumps).
    static std::map<std::string, Value> All();
};

} // namespace engine
