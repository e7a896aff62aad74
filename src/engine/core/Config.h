#pragma once
// Settings of the run: built-in defaults < config file (JSON object, or key=value lines) <
// --set key=value. Keys are dotted names ("ads.paramIndex", "window.width"); every key the
// game reads is listed in the README. Main thread; filled before the world starts.
//
// Every key is declared, with its kind and range, next to the code that reads it:
//
//   ENGINE_CONFIG_INT("nav.pathsPerUpdate", 1, 4096);
//   ENGINE_CONFIG_FLOAT("net.timeoutSeconds", 0.001, 3600);
//   ENGINE_CONFIG_BOOL("window.vsync");
//   ENGINE_CONFIG_STRING("render.font");
//   ENGINE_CONFIG_CHOICE("audio.backend", {"device", "loopback", "null", "wave"});
//   ENGINE_CONFIG_STRING("physics.layer.*");   // a family: every key with that prefix
//
// Config::Validate() then refuses, before the first frame, a value set for an unknown key
// (naming the nearest known one), of the wrong kind or out of range.
#include "engine/core/Result.h"

#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

enum class ConfigKind { Int, Float, Bool, String };

struct ConfigKey {
    std::string name; // "window.width"; ending in ".*" for a family of keys
    ConfigKind kind = ConfigKind::String;
    double min = -std::numeric_limits<double>::infinity(); // Int and Float, inclusive
    double max = std::numeric_limits<double>::infinity();
    std::vector<std::string> choices; // String: the allowed values (empty: any text)
};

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
    // Reads a config file (a regular file of at most 1 MiB; a leading byte-order mark is
    // skipped, a NUL byte refused); an error when it cannot be read or a line is malformed.
    static Result<void> LoadFile(const std::string& path);
    // The same for text already read; path names it in messages.
    static Result<void> LoadText(const std::string& text, const std::string& path);
    static void Clear();
    static const std::map<std::string, std::string>& All();

    // Declares a key the game reads (see the macros below); declaring a name again replaces it.
    static bool Declare(ConfigKey key);
    // The declaration covering name (itself or its family), or nullptr.
    static const ConfigKey* FindKey(const std::string& name);
    // Checks one value against the declarations: an error when it may not be set, one line
    // saying why not ("unknown setting 'window.widht' (nearest known: 'window.width')").
    static Result<void> Check(const std::string& name, const std::string& value);
    // Check() of every value set so far, in key order: the first refusal, if any.
    static Result<void> Validate();
    // The declared key nearest to name by edit distance ("" when none is declared).
    static std::string NearestKey(const std::string& name);
};

} // namespace engine

#define ENGINE_CONFIG_CONCAT2(a, b) a##b
#define ENGINE_CONFIG_CONCAT(a, b) ENGINE_CONFIG_CONCAT2(a, b)
#define ENGINE_CONFIG_DECLARE(...)                                                    \
    [[maybe_unused]] static const bool ENGINE_CONFIG_CONCAT(s_configKey_, __LINE__) = \
        ::engine::Config::Declare(__VA_ARGS__)
#define ENGINE_CONFIG_INT(name, lo, hi) ENGINE_CONFIG_DECLARE({name, ::engine::ConfigKind::Int, lo, hi, {}})
#define ENGINE_CONFIG_FLOAT(name, lo, hi) ENGINE_CONFIG_DECLARE({name, ::engine::ConfigKind::Float, lo, hi, {}})
#define ENGINE_CONFIG_BOOL(name) ENGINE_CONFIG_DECLARE({name, ::engine::ConfigKind::Bool})
#define ENGINE_CONFIG_STRING(name) ENGINE_CONFIG_DECLARE({name, ::engine::ConfigKind::String})
#define ENGINE_CONFIG_CHOICE(name, ...) \
    ENGINE_CONFIG_DECLARE({name, ::engine::ConfigKind::String, 0, 0, std::vector<std::string> __VA_ARGS__})
