#pragma once
// Ref<T>: a weak handle to a world object. It reads empty (Get() == nullptr) once the object
// has been freed, even if its slot is reused: serials are unique for the life of the process.
#include "engine/core/Object.h"

#include <cstdint>
#include <type_traits>

namespace engine {

// Resolves a slot + serial to the live object, or nullptr. Defined by the world.
Object* ResolveSlot(uint32_t index, uint32_t serial);

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* object) {
        if (object) {
            m_index = object->SlotIndex();
            m_serial = object->Serial();
        }
    }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : m_index(other.RawIndex()), m_serial(other.RawSerial()) {}

    // The object, or nullptr when empty or freed. Valid for the current call only.
    T* Get() const {
        if (m_serial == 0) return nullptr;
        Object* o = ResolveSlot(m_index, m_serial);
        if constexpr (std::is_base_of_v<Object, T> && !std::is_same_v<T, Object>)
            return static_cast<T*>(o);
        else
            return o;
    }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return m_index == other.m_index && m_serial == other.m_serial; }
    bool operator==(const T* other) const { return Get() == other; }
    // True when this handle was ever set (even if the object is gone now).
    bool WasSet() const { return m_serial != 0; }
    void Reset() {
        m_index = UINT32_MAX;
        m_serial = 0;
    }

    uint32_t RawIndex() const { return m_index; }
    uint32_t RawSerial() const { return m_serial; }
    static Ref FromRaw(uint32_t index, uint32_t serial) {
        Ref r;
        r.m_index = index;
        r.m_serial = serial;
        return r;
    }

private:
    uint32_t m_index = UINT32_MAX;
    uint32_t m_serial = 0;
};

// A Ref<Base> to a Ref<Derived> when the object is one (dynamic check), else empty.
template <class To, class From>
Ref<To> RefCast(const Ref<From>& from) {
    return Ref<To>(dynamic_cast<To*>(from.Get()));
}

} // namespace engine
