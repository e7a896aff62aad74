/*
 * Routes failed assertions to one replaceable handler. If an installed handler returns,
 * AssertFailed returns too and the code after the assertion runs on.
 */
#include "engine/core/Assert.h"

#include "engine/core/Log.h"

#include <cstdlib>

namespace engine {
namespace {
// Created on first use, so assertions work even during static initialisation.
AssertHandler& Handler() {
    static AssertHandler handler = [](const char* expr, const std::string& message, const char* file, int line) {
        Log::Error(std::string("assertion failed: ") + expr + " (" + message + ") at " + file + ":" +
                   std::to_string(line));
        std::abort();
    };
    return handler;
}
} // namespace

AssertHandler SetAssertHandler(AssertHandler handler) {
    // Copied before the overwrite, so callers can restore it.
    AssertHandler old = Handler();
    Handler() = std::move(handler);
    return old;
}

void AssertFailed(const char* expr, const std::string& message, const char* file, int line) {
    Handler()(expr, message, file, line);
}

} // namespace engine
