#pragma once
// The event bus: event ids mapped to ordered handler lists. Entries are created by the
// first registration of an id and never removed; an id keeps the payload kind (none, or
// one payload type) of its first registration, and using another kind is an error.
#include "engine/core/Event.h"

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

enum class EventId : int32_t {
    TransportStart = 0,
    BeforeScenarioUnLoad = 1,
    AfterScenarioUnLoad = 2,
    BeforeScenarioLoad = 3,
    AfterScenarioLoad = 4,
    InventoryOperation = 5,
    TimeYearChange = 6,
    TimeSeasonChange = 7,
    TimeMonthChange = 8,
    TimeWeekChange = 9,
    TimeDayChange = 10,
    TimeHourChange = 11,
    TimeMinuteChange = 12,
    TimeSecondChange = 13,
    TimePause = 14,
    TimeResume = 15,
    PlaneUpgrade = 16,
};

// Marker of every bus entry.
class IEventInfo {
public:
    virtual ~IEventInfo() = default;
};

template <class... T>
class EventInfo : public IEventInfo {
public:
    engine::Event<T...> actions;
};

class EventMgr {
public:
    using Handler = engine::Delegate<void()>;
    template <class T>
    using HandlerOf = engine::Delegate<void(T)>;

    // Appends a handler; an empty one fails with "要添加的事件是空的".
    static void AddHandler(EventId id, const Handler& handler) { Add<>(id, handler, handler ? true : false); }
    template <class T>
    static void AddHandler(EventId id, const HandlerOf<T>& handler) {
        Add<T>(id, handler, handler ? true : false);
    }

    // Removes the most recently added equal handler; an empty one fails with "要移除的事件是空的".
    static void RemoveHandler(EventId id, const Handler& handler) { Remove<>(id, handler, handler ? true : false); }
    template <class T>
    static void RemoveHandler(EventId id, const HandlerOf<T>& handler) {
        Remove<T>(id, handler, handler ? true : false);
    }

    // Calls every handler in order on this thread; a handler's exception reaches the caller.
    static void CallEvent(EventId id) { Call<>(id); }
    template <class T>
    static void CallEvent(EventId id, T info) {
        Call<T>(id, std::move(info));
    }

    // Number of handlers registered for id (0 when it has no entry).
    static size_t HandlerCount(EventId id) {
        auto it = Dict().find(id);
        return it == Dict().end() ? 0 : it->second.count(it->second.info.get());
    }
    static bool HasEntry(EventId id) { return Dict().count(id) != 0; }

private:
    struct Entry {
        std::unique_ptr<IEventInfo> info;
        size_t (*count)(IEventInfo*);
    };
    static std::map<EventId, Entry>& Dict() {
        static std::map<EventId, Entry> eventHandlerDict;
        return eventHandlerDict;
    }
    [[noreturn]] static void KindMismatch(EventId id) {
        throw std::logic_error("事件 " + std::to_string(static_cast<int>(id)) + " 的参数类型与首次注册的不一致");
    }
    template <class... T>
    static EventInfo<T...>* Typed(Entry& e, EventId id) {
        auto* typed = dynamic_cast<EventInfo<T...>*>(e.info.get());
        if (!typed) KindMismatch(id);
        return typed;
    }
    template <class... T>
    static void Add(EventId id, const engine::Delegate<void(T...)>& handler, bool present) {
        if (!present) throw std::invalid_argument("要添加的事件是空的");
        auto& dict = Dict();
        auto it = dict.find(id);
        if (it != dict.end()) {
            Typed<T...>(it->second, id)->actions.Add(handler);
            return;
        }
        auto info = std::make_unique<EventInfo<T...>>();
        info->actions.Add(handler);
        dict.emplace(id, Entry{std::move(info),
                               [](IEventInfo* i) { return static_cast<EventInfo<T...>*>(i)->actions.Count(); }});
    }
    template <class... T>
    static void Remove(EventId id, const engine::Delegate<void(T...)>& handler, bool present) {
        if (!present) throw std::invalid_argument("要移除的事件是空的");
        auto it = Dict().find(id);
        if (it == Dict().end()) return;
        Typed<T...>(it->second, id)->actions.Remove(handler);
    }
    template <class... T>
    static void Call(EventId id, T... info) {
        auto it = Dict().find(id);
        if (it == Dict().end()) return;
        Typed<T...>(it->second, id)->actions.Raise(info...);
    }
};
