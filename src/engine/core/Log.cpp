/*
 * Log lines fan out from Write: first to the console and an optional file through spdlog, with
 * control characters escaped, then as written into a bounded history, then to the listeners. The
 * loggers, listeners and history share one LogState, created when State() is first called, so code
 * that logs during static initialization finds it ready. LogCapture is a listener tied to the
 * lifetime of an object.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <map>
#include <memory>

namespace engine {
namespace {

constexpr size_t kHistoryLimit = 200000;

struct LogState {
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;
    bool consoleOn = true;
    std::map<int, Log::Listener> listeners;
    int nextId = 1;
    std::vector<LogLine> history;
};

LogState& State() {
    static LogState state;
    if (!state.console) {
        state.console = std::make_shared<spdlog::logger>("engine", std::make_shared<spdlog::sinks::stderr_sink_mt>());
        state.console->set_pattern("[%l] %v");
        state.console->set_level(spdlog::level::info);
    }
    return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Warning:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
        default:
            return spdlog::level::info;
    }
}

// U+0080 to U+009F are encoded in UTF-8 as C2 80 to C2 9F, so both bytes are tested. The length
// check comes before the second read, because a C2 may be the last byte.
bool IsC1Lead(std::string_view text, size_t i) {
    return static_cast<unsigned char>(text[i]) == 0xC2 && i + 1 < text.size() &&
           static_cast<unsigned char>(text[i + 1]) >= 0x80 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
}

// Must flag the same characters as the branches in Escaped: when this returns false, Write hands
// the text to the sinks as it is.
bool NeedsEscape(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F || IsC1Lead(text, i)) return true;
    }
    return false;
}

} // namespace

std::string Log::Escaped(std::string_view text) {
    if (!NeedsEscape(text)) return std::string(text);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 16);
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else if (IsC1Lead(text, i)) {
            const auto c1 = static_cast<unsigned char>(text[++i]);
            out += "\\u00";
            out += kHex[c1 >> 4];
            out += kHex[c1 & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

void Log::Info(std::string_view text, const GameObject* context) { Write(LogLevel::Info, text, context); }
void Log::Warning(std::string_view text, const GameObject* context) { Write(LogLevel::Warning, text, context); }
void Log::Error(std::string_view text, const GameObject* context) { Write(LogLevel::Error, text, context); }

void Log::Write(LogLevel level, std::string_view text, const GameObject*) {
    LogState& s = State();
    if (s.consoleOn || s.file) {
        // One record per line whatever the text holds (see Escaped).
        const bool plain = !NeedsEscape(text);
        const std::string escaped = plain ? std::string() : Escaped(text);
        const std::string_view shown = plain ? text : std::string_view(escaped);
        if (s.consoleOn) s.console->log(ToSpd(level), "{}", shown);
        if (s.file) {
            s.file->log(ToSpd(level), "{}", shown);
            s.file->flush();
        }
    }
    // Erasing from the front shifts the lines that stay, so 20,000 go at once: 180,000 remain, and
    // the shift is paid once per 20,000 writes.
    if (s.history.size() >= kHistoryLimit) s.history.erase(s.history.begin(), s.history.begin() + kHistoryLimit / 10);
    s.history.push_back({level, std::string(text)});
    if (s.listeners.empty()) return;
    // A copy of its own, not a reference into the history: a listener that logs or clears the
    // history could leave such a reference dangling.
    LogLine line{level, std::string(text)};
    // A listener may remove itself while we walk, so walk a copy of the ids.
    std::vector<int> ids;
    for (auto& [id, _] : s.listeners) ids.push_back(id);
    for (int id : ids) {
        // Looked up again by id, so a listener removed by an earlier one is skipped, and one added
        // during the walk waits for the next line.
        auto it = s.listeners.find(id);
        if (it != s.listeners.end()) it->second(line);
    }
}

int Log::AddListener(Listener listener) {
    LogState& s = State();
    int id = s.nextId++;
    s.listeners[id] = std::move(listener);
    return id;
}

void Log::RemoveListener(int id) { State().listeners.erase(id); }

Result<void> Log::SetFile(const std::string& path) {
    LogState& s = State();
    // Resetting first closes the old file, so a failed open leaves s.file null and Write carries
    // on without it. The true passed to the sink truncates an existing file.
    s.file.reset();
    if (path.empty()) return {};
    try {
        s.file =
            std::make_shared<spdlog::logger>("file", std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, true));
        s.file->set_pattern("[%l] %v");
    } catch (const std::exception& e) {
        return Failure("cannot open the log file " + path + ": " + e.what());
    }
    return {};
}

void Log::SetConsole(bool on) { State().consoleOn = on; }

const std::vector<LogLine>& Log::History() { return State().history; }
void Log::ClearHistory() { State().history.clear(); }

LogCapture::LogCapture() {
    // The callback holds this, which stays valid because copying is deleted and the destructor
    // removes the listener.
    m_id = Log::AddListener([this](const LogLine& line) { m_lines.push_back(line); });
}
LogCapture::~LogCapture() { Log::RemoveListener(m_id); }

int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (const LogLine& l : m_lines)
        if (l.text.find(text) != std::string::npos) ++n;
    return n;
}

} // namespace engine
