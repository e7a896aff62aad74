// Costs of the engine core: event raise per handler, a frame of 10,000 every-frame hooks,
// routine resumption, and allocations in steady-state frames (counting allocator).
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "foundation/EventMgr.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "CountingAllocator.h"
using bench::g_allocations;

namespace {

struct Sink {
    // Raise(1) adds 1 per handler call, so after a run this equals raises times handlers.
    long sum = 0;
    void On(int v) { sum += v; }
    void OnVoid() { ++sum; }
};

class Ticker : public engine::Component {
    ENGINE_TYPE(Ticker, ::engine::Component)
public:
    long ticks = 0;
    void Update() override { ++ticks; }
};

class Waiter : public engine::Component {
    ENGINE_TYPE(Waiter, ::engine::Component)
public:
    long resumed = 0;
    // Never returns, so one StartRoutine per object lasts the whole run: each pass suspends until
    // the next frame, and later frames measure resumption, not the creation of the coroutine.
    engine::Routine Loop() {
        for (;;) {
            co_await engine::NextFrame();
            ++resumed;
        }
    }
};

} // namespace

ENGINE_REFLECT(Ticker) {}
ENGINE_REFLECT(Waiter) {}

static void BM_EventRaise(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Sink sink;
    engine::Event<int> e;
    // The same delegate is added n times on one sink, so a single raise makes n calls and the
    // handlers' own data stays equally small for every n.
    for (int i = 0; i < n; ++i) e += engine::MakeDelegate<&Sink::On>(&sink);
    for (auto _ : state) e.Raise(1);
    // Counted over a separate loop after the timed one, so the harness's allocations and the
    // handler list's growth during set-up stay out of the figure.
    const long before = g_allocations;
    for (int i = 0; i < 1000; ++i) e.Raise(1);
    const long allocations = g_allocations - before;
    state.counters["handlers"] = n;
    // Rate plus invert yields elapsed seconds divided by iterations times n: 1,000 raises to 100
    // handlers in 1 ms give 0.001 / 100,000 = 1e-8 s, shown as 10n.
    state.counters["ns_per_handler"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_raise"] = static_cast<double>(allocations) / 1000.0;
    benchmark::DoNotOptimize(sink.sum);
}
BENCHMARK(BM_EventRaise)->Arg(1)->Arg(10)->Arg(100)->Arg(1000);

static void BM_EventBusCall(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    static Sink sink;
    for (int i = 0; i < n; ++i) EventMgr::AddHandler(EventId::PlaneUpgrade, engine::MakeDelegate<&Sink::OnVoid>(&sink));
    for (auto _ : state) EventMgr::CallEvent(EventId::PlaneUpgrade);
    // The bus is reached through static calls and outlives this function, which the harness may
    // run several times; handlers left behind would be called, and timed, in later runs.
    for (int i = 0; i < n; ++i)
        EventMgr::RemoveHandler(EventId::PlaneUpgrade, engine::MakeDelegate<&Sink::OnVoid>(&sink));
    state.counters["ns_per_handler"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EventBusCall)->Arg(10)->Arg(100);

template <class T>
static void FrameBench(benchmark::State& state, bool routines) {
    engine::Log::SetConsole(false);
    const int n = static_cast<int>(state.range(0));
    engine::World world(false);
    for (int i = 0; i < n; ++i) {
        T* c = world.CreateGameObject("o")->AddComponent<T>();
        // The test must be constexpr because Ticker has no Loop; a plain if would not compile for
        // FrameBench<Ticker>.
        if constexpr (std::is_same_v<T, Waiter>)
            if (routines) c->StartRoutine(c->Loop());
    }
    for (int i = 0; i < 10; ++i) world.RunFrame(1.0f / 60.0f); // warm-up: starts, list growth
    for (auto _ : state) world.RunFrame(1.0f / 60.0f);
    // Allocations of steady-state frames alone, outside the harness's own bookkeeping.
    const long before = g_allocations;
    for (int i = 0; i < 1000; ++i) world.RunFrame(1.0f / 60.0f);
    const long allocations = g_allocations - before;
    state.counters["objects"] = n;
    // The whole frame's time is shared out among the objects, so any fixed cost of a frame weighs
    // 100 times more per object at 100 objects than at 10,000.
    state.counters["ns_per_object"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / 1000.0;
}

static void BM_FrameUpdateHooks(benchmark::State& state) { FrameBench<Ticker>(state, false); }
BENCHMARK(BM_FrameUpdateHooks)->Arg(100)->Arg(1000)->Arg(10000);

static void BM_FrameRoutineResume(benchmark::State& state) { FrameBench<Waiter>(state, true); }
BENCHMARK(BM_FrameRoutineResume)->Arg(100)->Arg(1000)->Arg(10000);

BENCHMARK_MAIN();
