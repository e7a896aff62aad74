#pragma once
// Base of everything the world owns (scene objects and components). Each object has a slot
// in the world's table; Ref<T> names it by slot + serial and reads empty once it is freed.
#include <cstdint>
#include <string>

namespace engine {

struct TypeInfo;

class Object {
public:
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Reflected type of this object (most derived).
    virtual const TypeInfo& GetType() const = 0;

    uint32_t SlotIndex() const { return m_slot; }
    uint32_t Serial() const { return m_serial; }
    // True once Destroy was asked for; the object is freed at the end of the frame.
    bool IsDestroying() const { return m_destroying; }

protected:
    Object() = default;

private:
    friend class World;
    uint32_t m_slot = UINT32_MAX;
    uint32_t m_serial = 0;
    bool m_destroying = false;
};

} // namespace engine
