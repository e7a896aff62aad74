#include "engine/core/Config.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace engine {
namespace {
std::map<std::string, std::string>& Values() {
    static std::map<std::string, std::string> v;
    return v;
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
    size_t eq = pair.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    Set(Trim(pair.substr(0, eq)), Trim(pair.substr(eq + 1)));
    return true;
}

std::string Config::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot open config file " + path;
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    const std::string trimmed = Trim(text);
    if (!trimmed.empty() && trimmed.front() == '{') {
        auto j = nlohmann::json::parse(text, nullptr, false);
        if (j.is_discarded() || !j.is_object()) return "config file " + path + " is not a valid JSON object";
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.value().is_string()) Set(it.key(), it.value().get<std::string>());
            else Set(it.key(), it.value().dump());
        }
        return {};
    }
    std::istringstream lines(text);
    std::string line;
    int n = 0;
    while (std::getline(lines, line)) {
        ++n;
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        if (!SetPair(line)) return "config file " + path + ":" + std::to_string(n) + ": expected key=value";
    }
    return {};
}

void Config::Clear() { Values().clear(); }
const std::map<std::string, std::string>& Config::All() { return Values(); }

} // namespace engine
