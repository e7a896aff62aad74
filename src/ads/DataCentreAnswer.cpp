#include "ads/DataCentreAnswer.h"

#include "engine/net/WebRequest.h"

#include <climits>
#include <vector>

namespace Varn::AdFrame {

namespace {

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A 32-bit decimal with optional sign and surrounding white space, as the server may end its
// body with a newline; anything else is not a number.
std::optional<long long> ParseIndex(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > INT_MAX || value < INT_MIN) return std::nullopt;
    return value;
}

// Looks for the first marker in piece. Returns false when the marker ends the piece, which
// stops the reading; value is set only when a digit follows the marker.
bool ReadMarker(std::string_view piece, std::string_view marker, std::optional<int>& value) {
    const std::size_t at = piece.find(marker);
    if (at == std::string_view::npos) return true;
    if (at + marker.size() >= piece.size()) return false;
    const char c = piece[at + marker.size()];
    if (c >= '0' && c <= '9') value = c - '0';
    return true;
}

} // namespace

DataCentreAnswer DataCentreAnswer::Read(std::string_view body) {
    DataCentreAnswer answer;
    const auto parts = Split(body, '&');
    long long index = 0;
    if (parts.size() > 1) index = ParseIndex(parts[1]).value_or(0);
    const auto pieces = Split(parts[0], '#');
    if (index < 0 || index >= static_cast<long long>(pieces.size())) {
        answer.stoppedBecause =
            "index " + std::to_string(index) + " beyond the " + std::to_string(pieces.size()) + " pieces";
        return answer;
    }
    const std::string_view piece = pieces[static_cast<std::size_t>(index)];
    if (!ReadMarker(piece, "GG", answer.gg)) {
        answer.stoppedBecause = "\"GG\" ends the answer";
        return answer;
    }
    if (!ReadMarker(piece, "GD", answer.gd)) answer.stoppedBecause = "\"GD\" ends the answer";
    return answer;
}

std::string DataCentreAnswer::QueryUrl(std::string_view host, std::string_view package, std::string_view channel) {
    if (host.empty()) return "";
    std::string url = "http://";
    url.append(host);
    // Package and channel come from the parameter asset and the host: encoded, so neither can
    // add query parameters or cut the query short.
    url += ':';
    url += std::to_string(DATA_CENTRE_PORT);
    url += "/api/index/params?pkm=";
    url += engine::WebRequest::EscapeQueryValue(package);
    url += "&canshu=";
    url += engine::WebRequest::EscapeQueryValue(channel);
    url += "&url=new&yys=yd";
    return url;
}

} // namespace Varn::AdFrame
