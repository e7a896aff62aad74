#pragma once
// Programmer errors: ENGINE_ASSERT(cond, "message"). The handler is swappable so tests can
// catch assertions; the default logs and aborts.
#include <functional>
#include <string>

namespace engine {

using AssertHandler = std::function<void(const char* expr, const std::string& message, const char* file, int line)>;

// Replaces the assertion handler; returns the previous one.
AssertHandler SetAssertHandler(AssertHandler handler);
void AssertFailed(const char* expr, const std::string& message, const char* file, int line);

} // namespace engine

#define ENGINE_ASSERT(cond, message)                                               \
    do {                                                                           \
        if (!(cond)) ::engine::AssertFailed(#cond, (message), __FILE__, __LINE__); \
    } while (false)
