/*
 * Pulls two integers out of a JSON text with a SAX handler. key() aims current at a wanted field
 * when the name matches, the value event that follows may write or empty that field, and current
 * is then cleared. Returning false from an event ends the parse, which is how a top-level scalar
 * or array is turned down. Parse hands out the fields only when the whole text was valid and its
 * top level an object.
 */
#include "platform/HostMessage.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <string>

namespace {

// Reads only the top-level members; nested values are walked and skipped.
struct Reader {
    using json = nlohmann::json;
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;

    HostMessage message;
    // Number of objects and arrays now open; 1 means directly inside the top-level object.
    int depth = 0;
    bool topIsObject = false;
    std::optional<int32_t>* current = nullptr; // the member whose value comes next

    bool Value() {
        if (depth == 0) return false; // a top-level scalar: not a host message
        current = nullptr;
        return true;
    }
    // An out-of-range number empties the field, so with a repeated key 301 followed by 3000000000
    // ends up empty, not 301.
    void Int(int64_t v) {
        if (current) {
            if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
                *current = static_cast<int32_t>(v);
            else
                current->reset();
        }
    }
    bool null() { return Value(); }
    bool boolean(bool) {
        if (current) current->reset();
        return Value();
    }
    bool number_integer(number_integer_t v) {
        Int(v);
        return Value();
    }
    // The parser reports non-negative integers here and negative ones in number_integer, so a
    // plain 301 takes this path. The limit is checked before the cast, which could otherwise make
    // a huge value negative.
    bool number_unsigned(number_unsigned_t v) {
        if (v <= static_cast<number_unsigned_t>(std::numeric_limits<int64_t>::max()))
            Int(static_cast<int64_t>(v));
        else if (current)
            current->reset();
        return Value();
    }
    bool number_float(number_float_t, const string_t&) {
        if (current) current->reset();
        return Value();
    }
    bool string(string_t&) {
        if (current) current->reset();
        return Value();
    }
    bool binary(binary_t&) { return Value(); }
    bool start_object(std::size_t) {
        if (depth == 0) topIsObject = true;
        if (current) current->reset();
        current = nullptr;
        ++depth;
        return true;
    }
    bool key(string_t& k) {
        current = nullptr;
        // In {"data":{"iMsgId":5}} the inner key arrives at depth 2 and is passed over.
        if (depth == 1) {
            if (k == "iMsgId")
                current = &message.iMsgId;
            else if (k == "iPararm1")
                current = &message.iPararm1;
        }
        return true;
    }
    bool end_object() {
        --depth;
        return true;
    }
    bool start_array(std::size_t) {
        if (depth == 0) return false;
        if (current) current->reset();
        current = nullptr;
        ++depth;
        return true;
    }
    bool end_array() {
        --depth;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }
};

} // namespace

std::optional<HostMessage> HostMessage::Parse(std::string_view text) {
    Reader r;
    // The final true is strict mode: text left over after the object makes the parse fail.
    const bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &r, nlohmann::json::input_format_t::json, true);
    if (!ok || !r.topIsObject) return std::nullopt;
    return r.message;
}
