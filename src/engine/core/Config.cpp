/*
 * Keeps settings as text by name and turns them into numbers or flags only when they are read.
 * Values arrive through Set, as a key=value pair, or from a file in JSON or line form, and later
 * writes replace earlier ones. A second table holds the declared keys with their kind, range and
 * choices. Storing does not consult it, and the typed getters quietly return the fallback for text
 * they cannot convert, so it is Validate, run after loading, that reports an unknown name or a bad
 * value.
 */
#include "engine/core/Config.h"

#include "engine/core/JsonRead.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string_view>

namespace engine {
namespace {
std::map<std::string, std::string>& Values() {
    static std::map<std::string, std::string> v;
    return v;
}
constexpr std::size_t kMaxConfigBytes = 1u << 20;

// Built at the first call, so Declare works even when it runs during static initialisation of
// another source file.
std::map<std::string, ConfigKey>& Keys() {
    static std::map<std::string, ConfigKey> k;
    return k;
}
std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    size_t b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}
} // namespace

std::string Config::GetString(const std::string& key, const std::string& fallback) {
    auto it = Values().find(key);
    return it == Values().end() ? fallback : it->second;
}

int Config::GetInt(const std::string& key, int fallback) {
    auto it = Values().find(key);
    if (it == Values().end()) return fallback;
    try {
        size_t used = 0;
        int v = std::stoi(it->second, &used);
        // The whole text must be consumed: "12px" stops at 2 of 4 characters and gives the
        // fallback. Empty or too large a number makes stoi throw, with the same result.
        return used == it->second.size() ? v : fallback;
    } catch (...) {
        return fallback;
    }
}

float Config::GetFloat(const std::string& key, float fallback) {
    auto it = Values().find(key);
    if (it == Values().end()) return fallback;
    try {
        size_t used = 0;
        float v = std::stof(it->second, &used);
        return used == it->second.size() ? v : fallback;
    } catch (...) {
        return fallback;
    }
}

bool Config::GetBool(const std::string& key, bool fallback) {
    auto it = Values().find(key);
    if (it == Values().end()) return fallback;
    const std::string& v = it->second;
    if (v == "1" || v == "true" || v == "yes" || v == "on") return true;
    if (v == "0" || v == "false" || v == "no" || v == "off") return false;
    return fallback;
}

bool Config::Has(const std::string& key) { return Values().count(key) != 0; }
void Config::Set(const std::string& key, const std::string& value) { Values()[key] = value; }

bool Config::SetPair(const std::string& pair) {
    // Splits at the first '=', so "a=b=c" stores "b=c" under "a"; an empty value is accepted, as
    // in "a=".
    size_t eq = pair.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    Set(Trim(pair.substr(0, eq)), Trim(pair.substr(eq + 1)));
    return true;
}

Result<void> Config::LoadFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return Failure("cannot open config file " + path);
    auto text = ReadFileText(path, kMaxConfigBytes);
    if (text.HasError()) return Failure("config file " + text.Error());
    return LoadText(*text, path);
}

Result<void> Config::LoadText(const std::string& withMark, const std::string& path) {
    // Editors on some systems start UTF-8 files with a byte-order mark: it is not part of the text.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    const std::string text =
        withMark.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0 ? withMark.substr(kByteOrderMark.size()) : withMark;
    // Only chooses the format; parsing uses the untrimmed text, so reported positions count any
    // leading blank lines.
    const std::string trimmed = Trim(text);
    if (!trimmed.empty() && trimmed.front() == '{') {
        auto j = ParseJson(text, path, JsonLimits{kMaxConfigBytes, 16});
        if (j.HasError()) return Failure("config file " + j.Error());
        if (!j->is_object()) return Failure("config file " + path + " is not a JSON object");
        for (auto it = j->begin(); it != j->end(); ++it) {
            // Strings are stored without their quotes, other values as JSON text: true becomes
            // "true" and 8 becomes "8", which the getters can convert.
            if (it.value().is_string())
                Set(it.key(), it.value().get<std::string>());
            else
                Set(it.key(), it.value().dump());
        }
        return {};
    }
    // Searched before the first line is stored, so a text with a NUL sets nothing.
    if (const std::size_t nul = text.find('\0'); nul != std::string::npos)
        return Failure("config file " + path + ":" + TextPosition(text, nul) + ": a NUL byte inside the text");
    std::istringstream lines(text);
    std::string line;
    int n = 0;
    while (std::getline(lines, line)) {
        ++n;
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        // Pairs read before a faulty line stay set.
        if (!SetPair(line)) return Failure("config file " + path + ":" + std::to_string(n) + ": expected key=value");
    }
    return {};
}

void Config::Clear() { Values().clear(); }
const std::map<std::string, std::string>& Config::All() { return Values(); }

bool Config::Declare(ConfigKey key) {
    std::string name = key.name;
    Keys()[name] = std::move(key);
    return true;
}

const ConfigKey* Config::FindKey(const std::string& name) {
    const auto& keys = Keys();
    if (auto it = keys.find(name); it != keys.end()) return &it->second;
    // Families: "physics.layer.*" covers "physics.layer.8".
    for (const auto& [k, decl] : keys) {
        // The length test keeps size() - 2 from wrapping below zero.
        if (k.size() < 2 || k.compare(k.size() - 2, 2, ".*") != 0) continue;
        const std::string prefix = k.substr(0, k.size() - 1);
        // At least one character must follow the prefix: "physics.layer." alone does not match.
        // When families overlap, the first in name order is used.
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) return &decl;
    }
    return nullptr;
}

std::string Config::NearestKey(const std::string& name) {
    // Edit distance (insert, delete, substitute, each 1) to every declared name.
    auto distance = [](const std::string& a, const std::string& b) {
        // One row replaces the full table: until row[j] is overwritten it holds the value from the
        // previous i, and diagonal holds the one from the previous i at j - 1. For "ab" against
        // "b" the row goes 0 1, then 1 1, then 2 1, so the distance is 1.
        std::vector<size_t> row(b.size() + 1);
        for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
        for (size_t i = 1; i <= a.size(); ++i) {
            size_t diagonal = row[0];
            row[0] = i;
            for (size_t j = 1; j <= b.size(); ++j) {
                const size_t up = row[j];
                row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
                diagonal = up;
            }
        }
        return row[b.size()];
    };
    std::string best;
    size_t bestDistance = std::string::npos;
    for (const auto& [k, decl] : Keys()) {
        const size_t d = distance(name, k);
        // Strictly less, so on a tie the first name in key order stays.
        if (d < bestDistance) {
            bestDistance = d;
            best = k;
        }
    }
    return best;
}

Result<void> Config::Check(const std::string& name, const std::string& value) {
    const ConfigKey* key = FindKey(name);
    if (!key) {
        const std::string nearest = NearestKey(name);
        return Failure("unknown setting '" + name + "'" +
                       (nearest.empty() ? "" : " (nearest known: '" + nearest + "')"));
    }
    auto range = [&] {
        std::ostringstream r;
        r << key->min << " to " << key->max;
        return r.str();
    };
    switch (key->kind) {
        case ConfigKind::Int: {
            long long v = 0;
            // from_chars takes no leading spaces or '+'. Reading into long long lets 3000000000
            // parse and then fail the int limits; a number too large even for that shows in ec.
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
            if (ec != std::errc() || end != value.data() + value.size() || v < std::numeric_limits<int>::min() ||
                v > std::numeric_limits<int>::max())
                return Failure("setting " + name + " must be a whole number, got '" + value + "'");
            if (static_cast<double>(v) < key->min || static_cast<double>(v) > key->max)
                return Failure("setting " + name + "=" + value + " is out of range (" + range() + ")");
            return {};
        }
        case ConfigKind::Float: {
            char* end = nullptr;
            // end stays null for an empty value, so that case is tested first. isfinite turns away
            // "nan", "inf" and overflow such as "1e999".
            const double v = value.empty() ? 0.0 : std::strtod(value.c_str(), &end);
            if (value.empty() || end != value.c_str() + value.size() || !std::isfinite(v))
                return Failure("setting " + name + " must be a number, got '" + value + "'");
            if (v < key->min || v > key->max)
                return Failure("setting " + name + "=" + value + " is out of range (" + range() + ")");
            return {};
        }
        case ConfigKind::Bool: {
            // The same words as in GetBool; a word added to one must be added to the other.
            static const char* const words[] = {"1", "0", "true", "false", "yes", "no", "on", "off"};
            for (const char* w : words)
                if (value == w) return {};
            return Failure("setting " + name + " must be true or false (1/0, yes/no, on/off), got '" + value + "'");
        }
        case ConfigKind::String:
            // No listed choices means that every string is accepted.
            if (key->choices.empty() ||
                std::find(key->choices.begin(), key->choices.end(), value) != key->choices.end())
                return {};
            std::string list;
            for (const std::string& c : key->choices) list += (list.empty() ? "" : ", ") + c;
            return Failure("setting " + name + " must be one of " + list + ", got '" + value + "'");
    }
    return {};
}

Result<void> Config::Validate() {
    // Names come in sorted order and the first failure ends the check.
    for (const auto& [name, value] : Values())
        if (auto checked = Check(name, value); checked.HasError()) return checked;
    return {};
}

} // namespace engine
