// libFuzzer harness for the IP-location answer search: any bytes must search without a crash,
// and a place found must be in the list, occur in the body, and come first in list order.
#include "ads/LimitLocations.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Varn::AdFrame;
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    for (const auto& [kind, list] : LimitLocations::DefaultLists()) {
        const auto found = LimitLocations::FirstListedPlace(body, list);
        bool earlier = true; // every entry before the found one must be absent
        bool listed = false;
        for (const std::string& place : list) {
            const bool occurs = body.find(place) != std::string_view::npos;
            if (found && place == *found) {
                listed = true;
                if (!occurs) std::abort();
                break;
            }
            if (occurs) earlier = false;
        }
        if (found && (!listed || !earlier)) std::abort();
        if (!found && !earlier) std::abort(); // something listed occurs, yet nothing was found
    }
    return 0;
}
