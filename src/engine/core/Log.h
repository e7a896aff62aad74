#pragma once
// The engine log: every line the game writes (its own formats included) goes through here
// to spdlog, and to any listener (tests, the scenario runner). Main thread only.
// The console and the log file show every control character of a line escaped (\n, \r, \t,
// \x1b, ...): a line always stays one record, so text from outside the game (host lines, web
// answers, content names) can neither forge log lines nor drive the terminal. Listeners and
// the history see the text as written.
#include "engine/core/Result.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

class GameObject;

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Listener = std::function<void(const LogLine&)>;

    static void Info(std::string_view text, const GameObject* context = nullptr);
    static void Warning(std::string_view text, const GameObject* context = nullptr);
    static void Error(std::string_view text, const GameObject* context = nullptr);
    static void Write(LogLevel level, std::string_view text, const GameObject* context = nullptr);

    // Adds a listener that sees every line; returns an id for RemoveListener.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);

    // Sends lines to a file as well as the console (empty path: console only); an error naming
    // the file when it cannot be opened (lines then go to the console only).
    static Result<void> SetFile(const std::string& path);
    // Console output on or off (tests keep it off unless asked).
    static void SetConsole(bool on);

    // text with control characters (C0, DEL, and C1 in UTF-8) escaped: "\n", "\r", "\t", else
    // "\xNN" (C1 as "\u0080".."\u009f"); a backslash stays as it is. Text without one comes
    // back unchanged.
    static std::string Escaped(std::string_view text);

    // Every line written since start (bounded to the most recent 200,000), for "log" conditions.
    static const std::vector<LogLine>& History();
    static void ClearHistory();
};

// Captures log lines for the lifetime of the object (tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return m_lines; }
    // Number of lines containing text (any level).
    int Count(std::string_view text) const;
    bool Contains(std::string_view text) const { return Count(text) > 0; }
    void Clear() { m_lines.clear(); }

private:
    int m_id;
    std::vector<LogLine> m_lines;
};

} // namespace engine
