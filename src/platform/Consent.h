#pragma once
// The player's privacy consent, as the platform needs it: until it is stored, nothing but the
// channel information (getInfo) goes to the host and nothing leaves for the web; the start-up
// chain, the cloud text config and every held request wait for it. The start screens store
// the consent (their own keys) and then call Stored(); a start with consent stored by an
// earlier run finds it at once. Main thread only.
#include <functional>
#include <vector>

struct ClassStateReset;

namespace Varn {

class Consent {
public:
    // Stored-settings keys that hold a consent: the start panel's (1 once agreed or
    // acknowledged) and the privacy window's (2 once agreed).
    static constexpr const char* START_PANEL_KEY = "vlek";
    static constexpr const char* PRIVACY_WND_KEY = "PrivacyWnd";
    static constexpr int PRIVACY_WND_AGREED = 2;

    // True once the player's consent is stored (this run or an earlier one).
    static bool Given();
    // A start screen has just stored the consent: runs everything waiting for it, in the
    // order it was asked for.
    static void Stored();
    // Runs fn now when consent is given, else once it is stored.
    static void WhenGiven(std::function<void()> fn);

private:
    friend struct ::ClassStateReset;
    static bool s_storedThisRun;
    static std::vector<std::function<void()>> s_waiting;
};

} // namespace Varn
