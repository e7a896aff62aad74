#pragma once
// PoolQueue<T>: the idle and in-use lists of a pool. A ring buffer, because a pool takes from
// the front and appends at the back; storage only grows (by doubling), so once a pool has
// seen its largest size, taking, appending and removing allocate nothing.
#include <cstddef>
#include <utility>
#include <vector>

template <class T>
class PoolQueue {
public:
    // Entries held now.
    size_t Count() const { return m_count; }
    bool Empty() const { return m_count == 0; }
    // Entries the storage holds before it has to grow.
    size_t Capacity() const { return m_slots.size(); }
    // Entry i, counted from the oldest (0). i < Count().
    const T& operator[](size_t i) const { return m_slots[Slot(i)]; }

    // Appends at the back (newest).
    void PushBack(T value) {
        if (m_count == m_slots.size()) Grow();
        m_slots[Slot(m_count)] = std::move(value);
        ++m_count;
    }
    // Takes the oldest entry out. Only when not Empty().
    T PopFront() {
        T value = std::move(m_slots[m_head]);
        m_slots[m_head] = T{};
        m_head = (m_head + 1) & Mask();
        --m_count;
        return value;
    }
    // Position of the first entry equal to value, or Count() when there is none.
    size_t IndexOf(const T& value) const {
        for (size_t i = 0; i < m_count; ++i)
            if (m_slots[Slot(i)] == value) return i;
        return m_count;
    }
    // Position of an entry equal to value, looking inwards from both ends at once (so entries
    // near either end are found quickly), or Count() when there is none. Any match when
    // several entries are equal.
    size_t IndexOfNearEnds(const T& value) const {
        for (size_t lo = 0, hi = m_count; lo < hi;) {
            if (m_slots[Slot(lo)] == value) return lo;
            if (m_slots[Slot(--hi)] == value) return hi;
            ++lo;
        }
        return m_count;
    }
    bool Contains(const T& value) const { return IndexOf(value) < m_count; }
    // Removes the first entry equal to value, keeping the order of the rest; false when none is.
    bool RemoveFirst(const T& value) {
        const size_t i = IndexOf(value);
        if (i == m_count) return false;
        RemoveAt(i);
        return true;
    }
    // Removes entry i (i < Count()), keeping the order of the rest.
    void RemoveAt(size_t i) {
        // Close the gap from whichever end is nearer.
        if (i < m_count / 2) {
            for (size_t j = i; j > 0; --j) m_slots[Slot(j)] = std::move(m_slots[Slot(j - 1)]);
            m_slots[m_head] = T{};
            m_head = (m_head + 1) & Mask();
        } else {
            for (size_t j = i; j + 1 < m_count; ++j) m_slots[Slot(j)] = std::move(m_slots[Slot(j + 1)]);
            m_slots[Slot(m_count - 1)] = T{};
        }
        --m_count;
    }
    // Drops every entry; the storage is kept.
    void Clear() {
        for (size_t i = 0; i < m_count; ++i) m_slots[Slot(i)] = T{};
        m_head = 0;
        m_count = 0;
    }

private:
    size_t Mask() const { return m_slots.size() - 1; }
    size_t Slot(size_t i) const { return (m_head + i) & Mask(); }
    void Grow() {
        // Power-of-two sizes, so a slot is found with a mask.
        std::vector<T> bigger(m_slots.empty() ? 8 : m_slots.size() * 2);
        for (size_t i = 0; i < m_count; ++i) bigger[i] = std::move(m_slots[Slot(i)]);
        m_slots = std::move(bigger);
        m_head = 0;
    }

    std::vector<T> m_slots;
    size_t m_head = 0;
    size_t m_count = 0;
};
