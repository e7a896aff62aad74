#pragma once
// Slot tables with a free list (world objects, physics bodies, navigation agents): handles
// name a slot index, and freed indices are handed out again before the table grows.
#include <cstdint>
#include <vector>

namespace engine {

// Index of a slot to fill: a freed one if any, else a new default slot at the end.
template <class Slot>
uint32_t TakeSlot(std::vector<Slot>& slots, std::vector<uint32_t>& freeSlots) {
    if (!freeSlots.empty()) {
        const uint32_t index = freeSlots.back();
        freeSlots.pop_back();
        return index;
    }
    slots.emplace_back();
    return static_cast<uint32_t>(slots.size() - 1);
}

} // namespace engine
