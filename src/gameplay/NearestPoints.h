#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

// Keeps the `capacity` nearest of the items offered to it, nearest first. Among equal distances
// the item offered first ranks first, and at the limit an equal distance never displaces a kept
// one. Used by the target-point query of the team members.
template <typename T>
class NearestPoints {
public:
    // capacity: the most items kept (0 keeps nothing).
    explicit NearestPoints(std::size_t capacity) : capacity_(capacity) { kept_.reserve(capacity); }

    // Offers one item at the given distance.
    void Offer(float distance, T item) {
        if (capacity_ == 0) return;
        if (kept_.size() >= capacity_) {
            if (!(distance < kept_.back().first)) return;
            kept_.pop_back();
        }
        const auto at = std::upper_bound(kept_.begin(), kept_.end(), distance,
                                         [](float d, const std::pair<float, T>& kept) { return d < kept.first; });
        kept_.insert(at, {distance, std::move(item)});
    }

    // The kept items, nearest first.
    std::vector<T> Items() const {
        std::vector<T> out;
        out.reserve(kept_.size());
        for (const auto& kept : kept_) out.push_back(kept.second);
        return out;
    }

private:
    std::size_t capacity_;
    std::vector<std::pair<float, T>> kept_;
};
