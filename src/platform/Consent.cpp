/*
 * Answers whether consent exists and keeps back actions until it does. WhenGiven runs an action at
 * once or queues it, and Stored later runs the queue in order.
 */
#include "platform/Consent.h"

#include "engine/storage/Settings.h"

namespace Varn {

bool Consent::s_storedThisRun = false;
std::vector<std::function<void()>> Consent::s_waiting;

bool Consent::Given() {
    // Any positive start panel value counts, but the privacy window's must be exactly 2.
    return s_storedThisRun || engine::Settings::GetInt(START_PANEL_KEY, 0) > 0 ||
           engine::Settings::GetInt(PRIVACY_WND_KEY, 0) == PRIVACY_WND_AGREED;
}

void Consent::Stored() {
    // Set before the actions run, so that Given() is already true for them and a nested WhenGiven
    // does not queue again.
    s_storedThisRun = true;
    // A waiting action may ask for more (it then runs at once).
    std::vector<std::function<void()>> run = std::move(s_waiting);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    s_waiting.clear();
    for (auto& fn : run)
        if (fn) fn();
}

void Consent::WhenGiven(std::function<void()> fn) {
    if (!fn) return;
    if (Given()) {
        fn();
        return;
    }
    s_waiting.push_back(std::move(fn));
}

} // namespace Varn
