#pragma once
// BaseObjectPool<T>: hands out objects and takes them back instead of creating and destroying
// them. T is the handle a pool keeps (engine::Ref<GameObject> for scene objects, engine::Ref<C>
// for components): a default T is "none", and a handle whose object is gone counts as none.
// A pool creates at most Capacity objects; when all are in use, Acquire follows the
// AcquireTypeWhenOverflow policy. Derived pools say how an object is made, handed out, taken
// back and destroyed. Main thread only; no allocation once the lists have reached their size.
#include "engine/core/Event.h"
#include "foundation/GameLog.h"
#include "foundation/pool/AcquireTypeWhenOverflow.h"
#include "foundation/pool/detail/PoolEntry.h"
#include "foundation/pool/detail/PoolQueue.h"

#include <concepts>

namespace engine {
class Transform;
}

// What a pool can keep: default-constructible (that value is "none"), copyable, comparable,
// and testable for "holds something".
template <class T>
concept PoolHandle = std::default_initializable<T> && std::copyable<T> && std::equality_comparable<T> &&
    requires(const T& t) {
    static_cast<bool>(t);
};

template <PoolHandle T>
class BaseObjectPool {
public:
    using Handle = T;

    // An empty pool that creates at most _capacity objects.
    explicit BaseObjectPool(int _capacity) : Capacity(_capacity) {}
    virtual ~BaseObjectPool() = default;
    BaseObjectPool(const BaseObjectPool&) = delete;
    BaseObjectPool& operator=(const BaseObjectPool&) = delete;

    // An idle object, else a new one (under _parent) while fewer than Capacity were created,
    // else what _acquireType says; none when the pool cannot supply one.
    T Acquire(engine::Transform* _parent, AcquireTypeWhenOverflow _acquireType);
    // Acquire with no parent for new objects.
    T Acquire(AcquireTypeWhenOverflow _acquireType) { return Acquire(nullptr, _acquireType); }
    // Takes an object back: it becomes idle. Objects from elsewhere are taken in as well; an
    // object that is already idle is logged and left alone.
    void Release(const T& _releaseObj);
    // Forgets the object (it is not destroyed, and still counts against Capacity).
    void Remove(const T& _obj);
    // Destroys the pool's objects (which ones, the derived pool says), then raises OnDestroy
    // with none. Objects created so far still count against Capacity.
    void Clear();
    // Hook for derived pools that fill themselves up front; the base does nothing.
    virtual void Create() {}

    // Idle objects (those in use are not counted).
    int CurrentCount() const { return static_cast<int>(waitAcquireQueue.Count()); }

    // Raised after a new object was made.
    engine::Event<T> OnCreate;
    // Raised after an object was handed out.
    engine::Event<T> OnAcquire;
    // Raised after an object was taken back.
    engine::Event<T> OnRelease;
    // Raised after an object was forgotten by Remove.
    engine::Event<T> OnRemove;
    // Raised by Clear after the objects were destroyed, with none.
    engine::Event<T> OnDestroy;
    // Most objects this pool creates; the constructor's argument.
    int Capacity;

protected:
    // A new object with no parent; none when it cannot be made.
    virtual T CreateHandle() = 0;
    // A new object under _parent (nullptr: no parent); none when it cannot be made.
    virtual T CreateHandle(engine::Transform* _parent) = 0;
    // Readies an object that is being handed out and returns it.
    virtual T AcquireHandle(T _acquireObj) = 0;
    // Puts away an object that was taken back.
    virtual void ReleaseHandle(T _releaseObj) = 0;
    // Destroys the pool's objects and empties its lists (the derived pool says how far).
    virtual void DestroyHandle() = 0;

    // Idle objects, oldest release first.
    PoolQueue<T> waitAcquireQueue;
    // Objects in use, oldest acquisition first.
    PoolQueue<T> acquiredQueue;
    // Objects made by Acquire (replacements for vanished ones are not counted); never decreases.
    int createdCount = 0;
};

template <PoolHandle T>
T BaseObjectPool<T>::Acquire(engine::Transform* _parent, AcquireTypeWhenOverflow _acquireType) {
    T obj{};
    if (!waitAcquireQueue.Empty()) {
        obj = waitAcquireQueue.PopFront();
        if (pool_detail::IsNone(obj)) {
            // The idle object was destroyed behind the pool's back: make a stand-in.
            obj = CreateHandle();
            if (pool_detail::IsNone(obj)) return T{};
            OnCreate.Raise(obj);
        }
    } else if (createdCount < Capacity) {
        obj = CreateHandle(_parent);
        if (pool_detail::IsNone(obj)) return T{};
        OnCreate.Raise(obj);
        ++createdCount;
    } else {
        if (acquiredQueue.Empty()) {
            GameLog::Log("当前池子内对象数量大于最大容量 -- 创建失败");
            return T{};
        }
        if (_acquireType != AcquireTypeWhenOverflow::AcquirePrev) return T{};
        obj = acquiredQueue.PopFront();
        if (pool_detail::IsNone(obj)) {
            GameLog::Log("要取出的物体为空 --- 创建");
            obj = CreateHandle();
            if (pool_detail::IsNone(obj)) return T{};
            OnCreate.Raise(obj);
        }
        // Its current user loses it: it goes through a full release before it is handed out.
        ReleaseHandle(obj);
        OnRelease.Raise(obj);
        acquiredQueue.PushBack(obj);
        obj = AcquireHandle(obj);
        OnAcquire.Raise(obj);
        GameLog::Log("当前池子内对象数量大于最大容量 -- 取最先进入的物体");
        return obj;
    }
    acquiredQueue.PushBack(obj);
    obj = AcquireHandle(obj);
    OnAcquire.Raise(obj);
    return obj;
}

template <PoolHandle T>
void BaseObjectPool<T>::Release(const T& _releaseObj) {
    // An object is in the in-use list at most once, so any match is the one; objects are
    // usually released soon after they are acquired or in the order they were.
    const size_t inUse = acquiredQueue.IndexOfNearEnds(_releaseObj);
    if (inUse == acquiredQueue.Count() && waitAcquireQueue.Contains(_releaseObj)) {
        // A second release would put it in the idle list twice, and two callers would then
        // be handed the same object.
        GameLog::LogWarning("对象已在池中 -- 重复回收已忽略: " + pool_detail::Describe(_releaseObj));
        return;
    }
    // Lists first, so a hook run by ReleaseHandle that calls back into the pool finds the
    // object where it now belongs.
    waitAcquireQueue.PushBack(_releaseObj);
    if (inUse < acquiredQueue.Count()) acquiredQueue.RemoveAt(inUse);
    ReleaseHandle(_releaseObj);
    OnRelease.Raise(_releaseObj);
}

template <PoolHandle T>
void BaseObjectPool<T>::Remove(const T& _obj) {
    waitAcquireQueue.RemoveFirst(_obj);
    acquiredQueue.RemoveFirst(_obj);
    OnRemove.Raise(_obj);
}

template <PoolHandle T>
void BaseObjectPool<T>::Clear() {
    DestroyHandle();
    OnDestroy.Raise(T{});
}
