#pragma once
// What a full pool hands out when nothing is idle.

// Policy of BaseObjectPool::Acquire when the pool has created its capacity and nothing is idle.
enum class AcquireTypeWhenOverflow {
    AcquirePrev = 0, // take back the object that has been in use longest
    AcquireNull = 1, // hand out nothing
};
