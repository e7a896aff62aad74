/*
 * Prepares data-centre queries and digests their replies without keeping state of its own. Names
 * go through SplitNames and DataCentreUrl before a request; afterwards Printable turns the body
 * into log text and ApplyAnswer writes the parsed values into variables the caller owns.
 */
#include "ads/detail/RemoteSwitch.h"

#include "ads/AdEnums.h"

#include "engine/core/Config.h"
#include "engine/core/Log.h"

// Settings read here.
ENGINE_CONFIG_STRING("ads.dataCentreHost");

namespace Varn::AdFrame::detail {

namespace {

// Plain comparisons accept bytes of multi-byte names, which are negative where char is signed;
// std::isspace would need a cast first.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Length of the valid UTF-8 sequence at s[i], or 0 when the bytes there are not one.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    if (c < 0x80) return 1;
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII characters.
    if (c >= 0xC2 && c <= 0xDF)
        n = 2;
    else if (c >= 0xE0 && c <= 0xEF)
        n = 3;
    else if (c >= 0xF0 && c <= 0xF4)
        n = 4;
    else
        return 0;
    // Must come before the loop, which reads up to n - 1 bytes past i.
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    }
    const auto c1 = static_cast<unsigned char>(s[i + 1]);
    // The second byte has tighter limits after four lead bytes: E0 and F0 would otherwise allow
    // overlong forms, ED surrogates (ED A0 80 is U+D800), and F4 values above U+10FFFF.
    if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F) || (c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 > 0x8F))
        return 0;
    return n;
}

} // namespace

std::vector<std::string> SplitNames(std::string_view list) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = list.find(',', start);
        std::string_view piece = list.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        while (!piece.empty() && IsSpace(piece.front())) piece.remove_prefix(1);
        while (!piece.empty() && IsSpace(piece.back())) piece.remove_suffix(1);
        // Empty pieces are kept, so "a,,b" gives three names and callers that pair two lists by
        // index stay aligned.
        names.emplace_back(piece);
        if (at == std::string_view::npos) return names;
        // After a trailing comma start equals the list's size, which substr still accepts, so "a,"
        // ends with an empty name.
        start = at + 1;
    }
}

std::string DataCentreUrl(std::string_view package, std::string_view channel) {
    return DataCentreAnswer::QueryUrl(engine::Config::GetString("ads.dataCentreHost", ""), package, channel);
}

std::string Printable(std::string_view body) {
    constexpr std::size_t kMax = 256;
    std::string out;
    std::size_t i = 0;
    while (i < body.size() && out.size() < kMax) {
        const std::size_t n = Utf8Length(body, i);
        const auto c = static_cast<unsigned char>(body[i]);
        if (n == 0 || (n == 1 && c < 0x20 && c != '\n' && c != '\t')) {
            out += '?';
            ++i;
        } else {
            out.append(body.substr(i, n));
            i += n;
        }
    }
    if (i < body.size()) out += "...(" + std::to_string(body.size()) + " bytes)";
    return out;
}

std::string Join(const std::vector<int32_t>& values) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += ",";
        out += std::to_string(values[i]);
    }
    return out;
}

void ApplyAnswer(const DataCentreAnswer& answer, const std::string& ggLabel, int32_t& gg, int32_t& gd) {
    // A value absent from the answer leaves the caller's variable as it was. Values that were read
    // are stored even when reading stopped early.
    if (answer.gg) {
        gg = *answer.gg;
        engine::Log::Info(ggLabel + std::to_string(gg));
    }
    if (answer.gd) {
        gd = *answer.gd;
        engine::Log::Info("GD: " + std::to_string(gd));
    }
    if (!answer.stoppedBecause.empty()) {
        engine::Log::Warning(std::string(Const::AdFrameName) + " 数据中心返回未读完: " + answer.stoppedBecause);
    }
}

} // namespace Varn::AdFrame::detail
