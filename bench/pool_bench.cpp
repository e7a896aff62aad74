// Allocations of a component pool in steady use. Global operator new/delete are replaced by
// counting ones, so every heap allocation in the process is seen. A pool of 1,000 components
// is warmed up (every component made once), then each cycle acquires all 1,000 and releases
// them all again; the figures are per cycle, after warm-up. To tell the pool's own share from
// the engine's, the same objects are also switched on and off without a pool, and a pool that
// does no activation runs the same cycle over the same handles.
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"
#include "foundation/pool/BaseObjectPool.h"
#include "foundation/pool/ComponentPool.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

namespace {
std::atomic<long long> g_allocations{0};

void* CountedAlloc(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* CountedAlignedAlloc(std::size_t size, std::align_val_t align) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size) { return CountedAlloc(size); }
void* operator new[](std::size_t size) { return CountedAlloc(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return CountedAlloc(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return CountedAlloc(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align) { return CountedAlignedAlloc(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return CountedAlignedAlloc(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace bench {

// What a pooled projectile would be: a component with state and no per-frame hook.
class BenchBullet : public engine::Component {
    ENGINE_TYPE(BenchBullet, ::engine::Component)
public:
    float speed = 0.0f;
    int hits = 0;
};

// The same pool bookkeeping (lists, events) with handles that switch nothing on or off.
class BookkeepingPool : public BaseObjectPool<engine::Ref<BenchBullet>> {
public:
    BookkeepingPool() : BaseObjectPool(0) {}

protected:
    Handle CreateHandle() override { return {}; }
    Handle CreateHandle(engine::Transform*) override { return {}; }
    Handle AcquireHandle(Handle h) override { return h; }
    void ReleaseHandle(Handle) override {}
    void DestroyHandle() override {}
};

// Counts pool events, so raising them is part of what is measured.
struct EventCounter {
    long long acquired = 0;
    long long released = 0;
    void OnAcquired(engine::Ref<BenchBullet>) { ++acquired; }
    void OnReleased(engine::Ref<BenchBullet>) { ++released; }
};

} // namespace bench

ENGINE_REFLECT(bench::BenchBullet) {
    Field("speed", &bench::BenchBullet::speed);
    Field("hits", &bench::BenchBullet::hits);
}

namespace {

constexpr int COMPONENTS = 1000;
constexpr int WARM_UP_CYCLES = 3;
constexpr int MEASURED_CYCLES = 200;

struct Figure {
    double allocationsPerCycle;
    double microsecondsPerCycle;
};

// Runs cycle() MEASURED_CYCLES times after WARM_UP_CYCLES, between frames of the world.
Figure Measure(engine::World& world, const std::function<void()>& cycle) {
    for (int i = 0; i < WARM_UP_CYCLES; ++i) {
        cycle();
        world.RunFrame(1.0f / 60.0f);
    }
    long long allocations = 0;
    std::chrono::nanoseconds spent{0};
    for (int i = 0; i < MEASURED_CYCLES; ++i) {
        const long long before = g_allocations.load();
        const auto start = std::chrono::steady_clock::now();
        cycle();
        spent += std::chrono::steady_clock::now() - start;
        allocations += g_allocations.load() - before;
        // Frames are not measured: they are the world's cost, not the pool's.
        world.RunFrame(1.0f / 60.0f);
    }
    return {static_cast<double>(allocations) / MEASURED_CYCLES,
            std::chrono::duration<double, std::micro>(spent).count() / MEASURED_CYCLES};
}

void Print(const char* what, const Figure& f) {
    std::printf("  %-58s %10.2f allocations/cycle  %9.1f us/cycle\n", what, f.allocationsPerCycle,
                f.microsecondsPerCycle);
}

} // namespace

int main() {
    engine::Log::SetConsole(false);
    engine::World world(false);

    using Pool = ComponentPool<bench::BenchBullet>;
    Pool& pool = Pool::CreatePool(nullptr, COMPONENTS);
    bench::EventCounter counter;
    pool.OnAcquire += engine::MakeDelegate<&bench::EventCounter::OnAcquired>(&counter);
    pool.OnRelease += engine::MakeDelegate<&bench::EventCounter::OnReleased>(&counter);

    std::vector<Pool::Handle> held;
    held.reserve(COMPONENTS);
    auto acquireAll = [&] {
        for (int i = 0; i < COMPONENTS; ++i) held.push_back(pool.Acquire(AcquireTypeWhenOverflow::AcquireNull));
    };

    const Figure oldestFirst = Measure(world, [&] {
        acquireAll();
        for (const auto& h : held) pool.Release(h);
        held.clear();
    });
    const Figure newestFirst = Measure(world, [&] {
        acquireAll();
        for (auto it = held.rbegin(); it != held.rend(); ++it) pool.Release(*it);
        held.clear();
    });

    // The same objects, as the pool left them (inactive), switched on and off with no pool.
    acquireAll();
    std::vector<Pool::Handle> objects = held;
    for (const auto& h : held) pool.Release(h);
    held.clear();
    const Figure activationOnly = Measure(world, [&] {
        for (const auto& h : objects) h->GetGameObject()->SetActive(true);
        for (const auto& h : objects) h->GetGameObject()->SetActive(false);
    });

    // Pool bookkeeping alone: the same handles taken in by a pool that activates nothing.
    bench::BookkeepingPool bookkeeping;
    bookkeeping.OnAcquire += engine::MakeDelegate<&bench::EventCounter::OnAcquired>(&counter);
    bookkeeping.OnRelease += engine::MakeDelegate<&bench::EventCounter::OnReleased>(&counter);
    for (const auto& h : objects) bookkeeping.Release(h);
    const Figure bookkeepingOnly = Measure(world, [&] {
        for (int i = 0; i < COMPONENTS; ++i) held.push_back(bookkeeping.Acquire(AcquireTypeWhenOverflow::AcquireNull));
        for (const auto& h : held) bookkeeping.Release(h);
        held.clear();
    });

    long long handedOutNone = 0;
    for (int i = 0; i < COMPONENTS; ++i) handedOutNone += pool.Acquire(AcquireTypeWhenOverflow::AcquireNull) ? 0 : 1;

    std::printf("ComponentPool<BenchBullet>, %d components: each cycle acquires all, then releases all\n", COMPONENTS);
    std::printf("(%d cycles measured after %d warm-up cycles; OnAcquire/OnRelease have a handler)\n", MEASURED_CYCLES,
                WARM_UP_CYCLES);
    Print("pool, released oldest first", oldestFirst);
    Print("pool, released newest first", newestFirst);
    Print("engine SetActive(true/false) alone, same 1000 objects", activationOnly);
    Print("pool bookkeeping alone (lists and events, no activation)", bookkeepingOnly);
    std::printf("  pool's own share (pool minus activation): %.2f allocations/cycle\n",
                oldestFirst.allocationsPerCycle - activationOnly.allocationsPerCycle);
    std::printf("  events raised: %lld acquires, %lld releases; acquires that gave none: %lld\n", counter.acquired,
                counter.released, handedOutNone);
    return handedOutNone == 0 ? 0 : 1;
}
