/*
 * Reads JSON from outside the program in two ways. A file passes through ReadFileText, which
 * bounds the read, then ParseJson, which checks size, NUL bytes and nesting before the parser runs
 * and turns its exceptions into a Failure naming the source. ReadObjectInt32s instead drives an
 * event handler over text already in memory, keeps just the requested integers and reports failure
 * as an empty optional. The functions share no state between calls.
 */
#include "engine/core/JsonRead.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

// Offset of the first bracket that opens a level deeper than maxDepth, or npos. Strings are
// skipped, so brackets inside them do not count; in text that is not JSON the answer may be
// off, but such text fails to parse anyway.
std::size_t TooDeepAt(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '{' || c == '[') {
            // With maxDepth 2, "[[[" returns offset 2: the third bracket raises depth to 3. A
            // closing bracket at depth 0 is ignored, so stray ones cannot lower the count and hide
            // later nesting.
            if (++depth > maxDepth) return i;
        } else if ((c == '}' || c == ']') && depth > 0)
            --depth;
    }
    return std::string_view::npos;
}

// "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error ..." ->
// "syntax error ...": the position is reported in our own form.
std::string WhatWentWrong(const std::string& what) {
    std::string s = what;
    // Both prefixes are cut only when present, so a message of another kind keeps its text:
    // "[json.exception.out_of_range.406] number overflow ..." loses just the bracketed part.
    if (s.rfind("[json.exception.", 0) == 0) {
        if (const auto close = s.find("] "); close != std::string::npos) s.erase(0, close + 2);
    }
    if (s.rfind("parse error", 0) == 0) {
        if (const auto colon = s.find(": "); colon != std::string::npos) s.erase(0, colon + 2);
    }
    return s;
}


// Reads only the named top-level members; nested values are walked and skipped.
struct TopLevelInt32s {
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    std::initializer_list<std::string_view> keys;
    // One slot per entry of keys, in the same order. It must have its full size before parsing
    // starts, because current points into it.
    std::vector<std::optional<int32_t>> values;
    int depth = 0;
    bool topIsObject = false;
    std::optional<int32_t>* current = nullptr; // the member whose value comes next

    // Ends every scalar event. Clearing current makes a key apply to one value only; returning
    // false stops the parse.
    bool Value() {
        if (depth == 0) return false; // a top-level scalar: not an object
        current = nullptr;
        return true;
    }
    // A value that does not fit empties the slot instead of leaving it alone, so with a repeated
    // key the last occurrence decides: {"a":1,"a":3000000000} reads empty for "a".
    void Int(int64_t v) {
        if (current) {
            if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
                *current = static_cast<int32_t>(v);
            else
                current->reset();
        }
    }
    bool NotAnInt() {
        if (current) current->reset();
        return Value();
    }
    bool null() { return NotAnInt(); }
    bool boolean(bool) { return NotAnInt(); }
    bool number_integer(number_integer_t v) {
        Int(v);
        return Value();
    }
    bool number_unsigned(number_unsigned_t v) {
        // The parser reports non-negative integers through this event. Values above the int64
        // maximum are caught before the cast, which would otherwise turn them negative.
        if (v <= static_cast<number_unsigned_t>(std::numeric_limits<int64_t>::max()))
            Int(static_cast<int64_t>(v));
        else if (current)
            current->reset();
        return Value();
    }
    bool number_float(number_float_t, const string_t&) { return NotAnInt(); }
    bool string(string_t&) { return NotAnInt(); }
    bool binary(binary_t&) { return NotAnInt(); }
    bool start_object(std::size_t) {
        if (depth == 0) topIsObject = true;
        // The member's value is an object, not an integer, so its slot is emptied. Clearing
        // current then keeps the values inside from landing in that slot.
        if (current) current->reset();
        current = nullptr;
        ++depth;
        return true;
    }
    bool key(string_t& k) {
        current = nullptr;
        // Depth 1 is the top-level object itself, since a top-level array is refused. In
        // {"a":{"b":1}} the key "b" arrives at depth 2 and matches nothing.
        if (depth == 1) {
            std::size_t i = 0;
            for (std::string_view name : keys) {
                if (k == name) current = &values[i];
                ++i;
            }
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

std::string TextPosition(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    std::size_t line = 1, lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return std::to_string(line) + ":" + std::to_string(offset - lineStart + 1);
}

Result<Json> ParseJson(std::string_view text, const std::string& source, const JsonLimits& limits) {
    // Comes first so that the scans below run only over text of bounded length.
    if (text.size() > limits.maxBytes) {
        return Failure(source + ": " + std::to_string(text.size()) + " bytes, more than the limit of " +
                       std::to_string(limits.maxBytes));
    }
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        return Failure(source + ":" + TextPosition(text, nul) + ": a NUL byte inside the text");
    }
    if (const std::size_t at = TooDeepAt(text, limits.maxDepth); at != std::string_view::npos) {
        return Failure(source + ":" + TextPosition(text, at) + ": nested deeper than " +
                       std::to_string(limits.maxDepth) + " levels");
    }
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        // e.byte counts the bytes read, the offending one included; when that ends a word
        // (an unexpected literal or number), point at the word's start.
        std::size_t at = std::min(e.byte > 0 ? e.byte - 1 : 0, text.size());
        auto inWord = [&](std::size_t i) {
            const char c = text[i];
            return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '+' || c == '-';
        };
        const std::string what = e.what();
        const bool badWord =
            what.find("invalid literal") != std::string::npos || what.find("invalid number") != std::string::npos;
        // In {"a": tru} the parser stops at the brace, offset 9, one past the bad word. This steps
        // back to the "u" at 8, and the loop below walks on to the "t" at 6, reported as column 7.
        if (badWord && at > 0 && (at == text.size() || !inWord(at)) && inWord(at - 1)) --at;
        if (at < text.size() && inWord(at))
            while (at > 0 && inWord(at - 1)) --at;
        return Failure(source + ":" + TextPosition(text, at) + ": " + WhatWentWrong(e.what()));
    } catch (const std::exception& e) {
        // Errors other than syntax errors, such as a number too large for a double, carry no byte
        // offset, so only the source is named.
        return Failure(source + ": " + WhatWentWrong(e.what()));
    }
}

Result<std::string> ReadFileText(const std::string& path, std::size_t maxBytes) {
    // Opened without blocking, so a FIFO with no writer cannot hang the start; what it is comes
    // from the open descriptor, so the file checked is the file read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return Failure(path + ": cannot read (" + std::strerror(errno) + ")");
    }
    // Closes the descriptor on every return below. The messages are built before it runs, so close
    // cannot disturb the errno they report.
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return Failure(path + ": cannot read (" + std::strerror(errno) + ")");
    }
    if (!S_ISREG(st.st_mode)) {
        return Failure(path + ": not a regular file (" +
                       (S_ISDIR(st.st_mode) ? "a folder" : "a device, pipe or socket") + ")");
    }
    const auto tooBig = [&](std::size_t bytes) {
        return Failure(path + ": " + std::to_string(bytes) + " bytes, more than the limit of " +
                       std::to_string(maxBytes));
    };
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) return tooBig(static_cast<std::size_t>(st.st_size));
    std::string text(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t used = 0;
    for (;;) {
        // Growing whenever the buffer is full keeps the read length above zero, so a result of 0
        // can only mean end of file. This also covers files whose reported size is 0 although they
        // have content.
        if (used == text.size()) {
            // A file that grew since fstat: read on, but never past the limit.
            if (text.size() > maxBytes) return tooBig(text.size());
            // The one byte beyond the limit tells a file of exactly maxBytes, which is accepted,
            // from a longer one, which fills the buffer and is refused.
            text.resize(std::min(maxBytes + 1, std::max<std::size_t>(text.size() * 2, 4096)));
        }
        const ssize_t n = ::read(fd, text.data() + used, text.size() - used);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Failure(path + ": cannot read (" + std::strerror(errno) + ")");
        }
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    if (used > maxBytes) return tooBig(used);
    text.resize(used);
    return text;
}

Result<Json> ReadJsonFile(const std::string& path, const JsonLimits& limits) {
    auto text = ReadFileText(path, limits.maxBytes);
    if (text.HasError()) return Failure(text.Error());
    return ParseJson(*text, path, limits);
}

std::optional<std::vector<std::optional<int32_t>>> ReadObjectInt32s(std::string_view text,
                                                                     std::initializer_list<std::string_view> keys) {
    TopLevelInt32s r;
    r.keys = keys;
    r.values.resize(keys.size());
    // The final true asks for strict parsing: anything but whitespace after the object makes the
    // call fail.
    const bool ok = Json::sax_parse(text.begin(), text.end(), &r, Json::input_format_t::json, true);
    if (!ok || !r.topIsObject) return std::nullopt;
    return std::move(r.values);
}

} // namespace engine
