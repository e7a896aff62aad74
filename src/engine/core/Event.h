#pragma once
// Event<Args...>: an ordered multicast list of delegates. Adding the same handler twice runs
// it twice; Remove takes the most recently added equal handler. Handlers may add or remove
// handlers while the event is being raised: additions run from the next raise on, removals
// take effect at once. Raising allocates nothing.
#include "engine/core/Delegate.h"

#include <algorithm>
#include <vector>

namespace engine {

template <class... Args>
class Event {
public:
    using Handler = Delegate<void(Args...)>;

    void Add(const Handler& handler) { m_entries.push_back({handler, false}); }
    // Removes the most recently added handler equal to handler; false when none is.
    bool Remove(const Handler& handler) {
        for (size_t i = m_entries.size(); i-- > 0;) {
            Entry& e = m_entries[i];
            if (e.removed || !(e.handler == handler)) continue;
            if (m_depth > 0) {
                e.removed = true;
                m_dirty = true;
            } else {
                m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
            }
            return true;
        }
        return false;
    }
    Event& operator+=(const Handler& h) {
        Add(h);
        return *this;
    }
    Event& operator-=(const Handler& h) {
        Remove(h);
        return *this;
    }

    void Raise(Args... args) const {
        const size_t count = m_entries.size();
        if (count == 0) return;
        DepthGuard guard{*this};
        for (size_t i = 0; i < count; ++i) {
            if (m_entries[i].removed) continue;
            // Removal is deferred while raising, and a lambda's state lives on the heap, so the
            // call stays valid even if a handler adds handlers and the list reallocates.
            m_entries[i].handler(args...);
        }
    }
    void operator()(Args... args) const { Raise(args...); }

    bool Empty() const { return Count() == 0; }
    size_t Count() const {
        return static_cast<size_t>(
            std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return !e.removed; }));
    }
    void Clear() {
        if (m_depth > 0) {
            for (Entry& e : m_entries) e.removed = true;
            m_dirty = true;
        } else {
            m_entries.clear();
        }
    }

private:
    struct Entry {
        Handler handler;
        bool removed;
    };
    struct DepthGuard {
        const Event& event;
        explicit DepthGuard(const Event& e) : event(e) { ++event.m_depth; }
        ~DepthGuard() {
            if (--event.m_depth == 0 && event.m_dirty) {
                auto& v = event.m_entries;
                v.erase(std::remove_if(v.begin(), v.end(), [](const Entry& e) { return e.removed; }), v.end());
                event.m_dirty = false;
            }
        }
    };
    mutable std::vector<Entry> m_entries;
    mutable int m_depth = 0;
    mutable bool m_dirty = false;
};

} // namespace engine
