#pragma once
// The data centre's remote-switch service: building its query address and reading its
// "GG"/"GD" answer. Pure text handling; the rules send the request and store the values.
#include <optional>
#include <string>
#include <string_view>

namespace Varn::AdFrame {

// The data centre always listens on this port.
inline constexpr int DATA_CENTRE_PORT = 15855;

struct DataCentreAnswer {
    // Switch value read from "GG<digit>"; empty when absent, not a digit or not reached.
    std::optional<int> gg;
    // Second value read from "GD<digit>"; empty likewise.
    std::optional<int> gd;
    // Why reading stopped before the end ("" when the whole answer was read): an index beyond
    // the pieces, or a "GG"/"GD" with nothing after it. Values read before that point stay.
    std::string stoppedBecause;

    // Reads an answer: the body is split at "&" into a value list and an optional decimal
    // index (0 when absent or not a number); the value list is split at "#" and the piece at
    // the index is searched for the first "GG" and the first "GD", each followed by one digit.
    // Accepts any bytes.
    static DataCentreAnswer Read(std::string_view body);

    // "http://HOST:15855/api/index/params?pkm=PKG&canshu=CHANNEL&url=new&yys=yd", names as
    // they are; "" when host is empty (the request then fails at once).
    static std::string QueryUrl(std::string_view host, std::string_view package, std::string_view channel);
};

} // namespace Varn::AdFrame
