#pragma once
// Small glTF files written in a test: buffers inlined as base64 data URIs, and a model's text
// changed in one place to break it.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace test {

inline std::string Base64(const void* data, size_t size) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto* p = static_cast<const unsigned char*>(data);
    std::string out;
    for (size_t i = 0; i < size; i += 3) {
        const uint32_t v =
            (uint32_t(p[i]) << 16) | (i + 1 < size ? uint32_t(p[i + 1]) << 8 : 0) | (i + 2 < size ? p[i + 2] : 0);
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        out += i + 1 < size ? table[(v >> 6) & 63] : '=';
        out += i + 2 < size ? table[v & 63] : '=';
    }
    return out;
}

inline std::string Base64(const std::string& bytes) { return Base64(bytes.data(), bytes.size()); }

// `text` with its first `from` replaced by `to`; a `from` that is not there fails the test.
inline std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

} // namespace test
