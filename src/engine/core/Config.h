#pragma once
// Settings of the run: built-in defaults < config file (JSON object, or key=value lines) <
// --set key=value. Keys are dotted names ("ads.paramIndex", "window.width"); every key the
// game reads is listed in the README. Main thread; filled before the world starts.
#include <map>
#include <optional>
#include <string>

namespace engine {

class Config {
public:
    // Value of key, or fallback when unset or unreadable as the asked type.
    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static int GetInt(const std::string& key, int fallback);
    static float GetFloat(const std::string& key, float fallback);
    static bool GetBool(const std::string& key, bool fallback);
    static bool Has(const std::string& key);

    static void Set(const std::string& key, const std::string& value);
    // "key=value"; false when there is no '='.
    static bool SetPair(const std::string& pair);
    // Reads a config file; returns an error text, empty on success.
    static std::string LoadFile(const std::string& path);
    static void Clear();
    static const std::map<std::string, std::string>& All();
};

} // namespace engine
