#pragma once
// Slot tables with a free list (world objects, physics bodies, navigation agents): handles
// name a slot index, and freed indices are handed out again before the table grows. And lists
// of handles whose items know their own place (a system's colliders, movers, agents).
#include "engine/core/Ref.h"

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

// Adds `item` at the end of `list` unless it is in already; `place` is the item's own record
// of its index (-1: not in the list).
template <class T>
void AddPlaced(std::vector<Ref<T>>& list, T* item, int T::*place) {
    if (item->*place >= 0) return;
    item->*place = static_cast<int>(list.size());
    list.emplace_back(item);
}

// Takes `item` out of `list` by moving the last item into its place (order is not kept).
template <class T>
void RemovePlaced(std::vector<Ref<T>>& list, T* item, int T::*place) {
    if (item->*place < 0) return;
    const auto i = static_cast<size_t>(item->*place);
    if (i + 1 != list.size()) {
        list[i] = list.back();
        if (T* moved = list[i].Get()) moved->*place = static_cast<int>(i);
    }
    list.pop_back();
    item->*place = -1;
}

} // namespace engine
