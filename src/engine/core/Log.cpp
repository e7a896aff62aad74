/*
 * Fans each log line out to the console, an optional file, a bounded history and the registered
 * listeners, in that order. Info, Warning and Error funnel into Write, and all of them share the
 * one LogState that State() returns. LogCapture is a listener tied to an object's lifetime.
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

// Built on first use, so a line logged while other statics are still being initialised finds a
// working console logger.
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

} // namespace

void Log::Info(std::string_view text, const GameObject* context) { Write(LogLevel::Info, text, context); }
void Log::Warning(std::string_view text, const GameObject* context) { Write(LogLevel::Warning, text, context); }
void Log::Error(std::string_view text, const GameObject* context) { Write(LogLevel::Error, text, context); }

// The text goes to spdlog as an argument of "{}", so braces inside it are printed and not read as
// format fields.
void Log::Write(LogLevel level, std::string_view text, const GameObject*) {
    LogState& s = State();
    if (s.consoleOn) s.console->log(ToSpd(level), "{}", text);
    if (s.file) {
        s.file->log(ToSpd(level), "{}", text);
        s.file->flush();
    }
    // Drops the oldest 20,000 lines at once, so the cost of shifting the vector is paid once per
    // 20,000 writes, not on every line.
    if (s.history.size() >= kHistoryLimit) s.history.erase(s.history.begin(), s.history.begin() + kHistoryLimit / 10);
    s.history.push_back({level, std::string(text)});
    if (s.listeners.empty()) return;
    // A separate copy, because a listener that logs grows the history and could move the entry
    // just added.
    LogLine line{level, std::string(text)};
    // A listener may remove itself while we walk, so walk a copy of the ids.
    std::vector<int> ids;
    for (auto& [id, _] : s.listeners) ids.push_back(id);
    for (int id : ids) {
        // Looked up again for each id: a listener removed by an earlier one is skipped, and one
        // added during the walk misses this line.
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

// Truncates an existing file. If opening fails, file stays null and the message goes straight to
// the console logger, even with consoleOn false.
void Log::SetFile(const std::string& path) {
    LogState& s = State();
    s.file.reset();
    if (path.empty()) return;
    try {
        s.file =
            std::make_shared<spdlog::logger>("file", std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, true));
        s.file->set_pattern("[%l] %v");
    } catch (const std::exception& e) {
        s.console->error("cannot open log file {}: {}", path, e.what());
    }
}

void Log::SetConsole(bool on) { State().consoleOn = on; }

const std::vector<LogLine>& Log::History() { return State().history; }
void Log::ClearHistory() { State().history.clear(); }

// The listener captures this, so the object must stay at its address until the destructor removes
// it.
LogCapture::LogCapture() {
    m_id = Log::AddListener([this](const LogLine& line) { m_lines.push_back(line); });
}
LogCapture::~LogCapture() { Log::RemoveListener(m_id); }

// Counts lines, not occurrences: a line holding text twice adds one.
int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (const LogLine& l : m_lines)
        if (l.text.find(text) != std::string::npos) ++n;
    return n;
}

} // namespace engine
