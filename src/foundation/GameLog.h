/*
 * Turns a message of nearly any type into text and logs it at a chosen level if the switches
 * allow. The level methods share ToText and Write, while LogFormat builds its own line.
 */
#pragma once
// The game log: every line goes to the engine log behind a coloured tag,
// "<color=green>GameLog:</color> message"; each level can be switched off.
#include "engine/core/Log.h"

#include <fmt/format.h>

#include <sstream>
#include <string>
#include <type_traits>

namespace engine {
class GameObject;
}

class GameLog {
public:
    static constexpr const char* LogTag = "GameLog";
    static constexpr const char* LogColor = "green";
    static constexpr const char* WarningColor = "yellow";
    static constexpr const char* ErrorColor = "red";

    // Master switch: a line is written only when this and the switch of its level are both on.
    static inline bool logEnable = true;
    static inline bool debugLogEnable = true;
    static inline bool warningLogEnable = true;
    static inline bool errorLogEnable = true;

    template <class M>
    static void Log(const M& message, const engine::GameObject* context = nullptr) {
        // The text is built only after both switches pass, so a disabled log skips the conversion.
        if (logEnable && debugLogEnable) Write(engine::LogLevel::Info, LogColor, ToText(message), context);
    }
    template <class M>
    static void LogWarning(const M& message, const engine::GameObject* context = nullptr) {
        if (logEnable && warningLogEnable) Write(engine::LogLevel::Warning, WarningColor, ToText(message), context);
    }
    template <class M>
    static void LogError(const M& message, const engine::GameObject* context = nullptr) {
        if (logEnable && errorLogEnable) Write(engine::LogLevel::Error, ErrorColor, ToText(message), context);
    }
    // format uses numbered placeholders {0}, {1}, ...
    template <class... A>
    static void LogFormat(const std::string& format, const A&... args) {
        if (!(logEnable && debugLogEnable)) return;
        std::string text;
        try {
            // The format is known only at run time, so fmt checks it here and throws on a
            // mismatch; "{0} of {1}" with 3 and 5 gives "3 of 5".
            text = fmt::format(fmt::runtime(format), args...);
        } catch (const std::exception&) {
            text = format; // a broken format still tells what was meant
        }
        engine::Log::Info(std::string("<color=green>GameLog:</color> ") + text);
    }
    template <class M>
    static void LogEditor(const M& message) {
        if (logEnable && debugLogEnable) Write(engine::LogLevel::Info, LogColor, ToText(message), nullptr);
    }

    // The text form of any message.
    template <class M>
    static std::string ToText(const M& m) {
        // String-like messages are copied directly, so a char pointer must not be null.
        if constexpr (std::is_convertible_v<const M&, std::string>)
            return std::string(m);
        else if constexpr (std::is_same_v<M, bool>)
            return m ? "True" : "False";
        else {
            // Other types need an operator<< for output streams, or the call does not compile.
            std::ostringstream s;
            s << m;
            return s.str();
        }
    }

private:
    static void Write(engine::LogLevel level, const char* color, const std::string& message,
                      const engine::GameObject* context);
};
