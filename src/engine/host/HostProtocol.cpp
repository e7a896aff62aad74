/*
 * Writes and reads the pipe protocol, one JSON object per line, and decides which event ids count
 * as awaited. The writers return text without a line end, which the sender has to add. The parsers
 * never let malformed JSON throw: they start from an Invalid result and set another kind only once
 * every member that kind needs has been checked, with the reason for a refusal left in why.
 * Nothing is shared between calls.
 */
#include "engine/host/HostProtocol.h"

#include <nlohmann/json.hpp>

#include "engine/core/Config.h"

#include <algorithm>
#include <limits>
#include <sstream>

// Settings read here.
ENGINE_CONFIG_STRING("host.awaitedEvents");

namespace engine::hostproto {

using OJson = nlohmann::ordered_json;

// The ordered JSON type keeps the members in the order they are set. An indent of -1 puts
// everything on one line, and a line break inside the text is escaped, so it cannot end the line
// early. Invalid UTF-8 is replaced, because dump would otherwise throw on it.
std::string RequestLine(int id, std::optional<std::string_view> text) {
    OJson j;
    j["call"] = "SendVesperMessageToPlatform";
    j["id"] = id;
    // A missing text becomes null and an empty one becomes "", so the reader can tell them apart.
    j["str"] = text ? OJson(std::string(*text)) : OJson(nullptr);
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string GetInfoLine(int64_t seq) {
    OJson j;
    j["call"] = "getInfo";
    j["seq"] = seq;
    return j.dump();
}

std::string ReturnLine(std::string_view text, int64_t seq) {
    OJson j;
    j["return"] = std::string(text);
    j["seq"] = seq;
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string DeliverLine(std::string_view object, std::string_view method, std::string_view arg) {
    OJson j;
    j["deliver"] = std::string(object);
    j["method"] = std::string(method);
    j["arg"] = std::string(arg);
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Only the last two digits decide: 205 gives 5 and so the reply 1, while 203 gives 3 and no reply.
std::optional<int> DefaultReply(int eventId) {
    switch (eventId % 100) {
        case 1:
        case 2:
        case 5:
        case 7:
        case 8:
            return 1;
        default:
            return std::nullopt;
    }
}

// Items that are not numbers, are empty or overflow an int make stoi throw and are skipped:
// "1,,x,8" gives 1 and 8. Leading blanks are accepted. If nothing can be read the list is empty,
// and no request is awaited.
std::vector<int> AwaitedEvents() {
    std::vector<int> out;
    std::stringstream in(Config::GetString("host.awaitedEvents", "1,2,5,7,8"));
    for (std::string item; std::getline(in, item, ',');) {
        try {
            out.push_back(std::stoi(item));
        } catch (...) {}
    }
    return out;
}

// The id is reduced but the list entries are not, so the list has to hold remainders: an entry 5
// matches id 105, an entry 105 does not.
bool IsAwaited(const std::vector<int>& events, int id) {
    return std::find(events.begin(), events.end(), id % 100) != events.end();
}

namespace {

const nlohmann::json* Member(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

// Accepts a null pointer, so the result of Member can be passed in directly. A missing member, a
// string or a number written as 3.0 gives false and leaves out untouched.
bool Int64(const nlohmann::json* v, int64_t& out) {
    if (!v) return false;
    if (v->is_number_integer()) {
        out = v->get<int64_t>();
        return true;
    }
    if (v->is_number_unsigned() && v->get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        out = static_cast<int64_t>(v->get<uint64_t>());
        return true;
    }
    return false;
}

} // namespace

HostLine ParseHostLine(std::string_view line) {
    HostLine out;
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        out.why = "not a JSON object";
        return out;
    }
    // A line holding both "return" and "deliver" is judged as a return alone.
    if (const auto* r = Member(j, "return")) {
        if (!r->is_string() || !Int64(Member(j, "seq"), out.seq)) {
            out.why = "a return needs a string \"return\" and an integer \"seq\"";
            return out;
        }
        out.kind = HostLine::Kind::Return;
        out.returned = r->get<std::string>();
        return out;
    }
    if (const auto* d = Member(j, "deliver")) {
        const auto* m = Member(j, "method");
        const auto* a = Member(j, "arg");
        if (!d->is_string() || !m || !m->is_string() || !a || !a->is_string()) {
            out.why = "a deliver needs strings \"deliver\", \"method\" and \"arg\"";
            return out;
        }
        out.kind = HostLine::Kind::Deliver;
        out.object = d->get<std::string>();
        out.method = m->get<std::string>();
        out.arg = a->get<std::string>();
        return out;
    }
    out.why = "neither a return nor a deliver";
    return out;
}

GameLine ParseGameLine(std::string_view line) {
    GameLine out;
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        out.why = "not a JSON object";
        return out;
    }
    const auto* call = Member(j, "call");
    if (!call || !call->is_string()) {
        out.why = "no \"call\"";
        return out;
    }
    if (*call == "SendVesperMessageToPlatform") {
        // The id is read as 64 bits and compared with the int range before it is narrowed, so
        // 2147483648 is refused instead of wrapping to a negative id. A missing "str" is an error,
        // whereas null is valid and leaves out.str without a value.
        int64_t id = 0;
        const auto* s = Member(j, "str");
        if (!Int64(Member(j, "id"), id) || id < std::numeric_limits<int>::min() ||
            id > std::numeric_limits<int>::max() || !s || !(s->is_string() || s->is_null())) {
            out.why = "a request needs an integer \"id\" and a string or null \"str\"";
            return out;
        }
        out.kind = GameLine::Kind::Request;
        out.id = static_cast<int>(id);
        if (s->is_string()) out.str = s->get<std::string>();
        return out;
    }
    if (*call == "getInfo") {
        if (!Int64(Member(j, "seq"), out.seq)) {
            out.why = "getInfo needs an integer \"seq\"";
            return out;
        }
        out.kind = GameLine::Kind::GetInfo;
        return out;
    }
    out.why = "unknown call";
    return out;
}

} // namespace engine::hostproto
