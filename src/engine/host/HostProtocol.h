#pragma once
// The pipe host's line protocol (see PipeHost.h), shared by the game, the host program in
// tools/host and the tests: writing the game's lines and reading the host's.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::hostproto {

// {"call":"SendVesperMessageToPlatform","id":<id>,"str":<text or null>}
std::string RequestLine(int id, std::optional<std::string_view> text);
// {"call":"getInfo","seq":<seq>}
std::string GetInfoLine(int64_t seq);
// {"return":<text>,"seq":<seq>}
std::string ReturnLine(std::string_view text, int64_t seq);
// {"deliver":<object>,"method":<method>,"arg":<arg>}
std::string DeliverLine(std::string_view object, std::string_view method, std::string_view arg);

// The code the host answers for an event id (id % 100): 1 for ad initialisation (1), the game
// centre (2), a rewarded video (5), login (7) and an interstitial video (8); none otherwise.
std::optional<int> DefaultReply(int eventId);

// The event ids (id % 100) whose requests the host answers: the setting host.awaitedEvents,
// a comma-separated list, default "1,2,5,7,8". A headless run waits for their answers (host.settleMs).
std::vector<int> AwaitedEvents();
bool IsAwaited(const std::vector<int>& events, int id);

// One line from the host, read without exceptions.
struct HostLine {
    enum class Kind { Return, Deliver, Invalid } kind = Kind::Invalid;
    int64_t seq = 0;       // Return: the getInfo it answers
    std::string returned;  // Return: the text getInfo returns
    std::string object;    // Deliver: the receiving scene object
    std::string method;    // Deliver: its operation
    std::string arg;       // Deliver: the host message
    std::string why;       // Invalid: what is wrong with the line
};
HostLine ParseHostLine(std::string_view line);

// One line from the game (for host programs).
struct GameLine {
    enum class Kind { Request, GetInfo, Invalid } kind = Kind::Invalid;
    int id = 0;
    std::optional<std::string> str;
    int64_t seq = 0;
    std::string why; // Invalid
};
GameLine ParseGameLine(std::string_view line);

} // namespace engine::hostproto
