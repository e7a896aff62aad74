// Host messages as the bridge receives them: the cost per message of the whole road from the
// host's Deliver to the vendor callback (queue hand-over, delivery to the receiver's reflected
// operation, parse, per-frame dispatch by id), in bursts of 10 to 10,000 messages in one
// frame, with the allocations per message (counting allocator). Goal: at most 2 us a message
// and a flat cost per message as the burst grows.
#include "platform/CommonSDKComponent.h"
#include "platform/GameEntry.h"
#include "platform/HUAWEISDKComponent.h"
#include "platform/HostMessage.h"
#include "platform/OPPOSDKComponent.h"
#include "platform/OhayooSDKComponent.h"
#include "platform/SceneComponent.h"
#include "platform/UIComponent.h"
#include "platform/VIVOSDKComponent.h"
#include "platform/XiaoMiSDKComponent.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/host/Host.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long> g_allocations{0};
void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

long g_codes = 0;

struct BridgeWorld {
    std::unique_ptr<engine::World> world;
    BridgeWorld() {
        engine::Log::SetConsole(false);
        world = std::make_unique<engine::World>();
        engine::GameObject* root = world->CreateUnattached("GameEntry", nullptr);
        root->AddComponent<Varn::GameEntry>();
        world->CreateUnattached("Canvas", root)->AddComponent<Varn::UIComponent>();
        world->CreateUnattached("CommonSDK", root)->AddComponent<CommonSDKComponent>();
        world->CreateUnattached("VIVOSDK", root)->AddComponent<Varn::VIVOSDKComponent>();
        world->CreateUnattached("OPPOSDK", root)->AddComponent<Varn::OPPOSDKComponent>();
        auto* hw = world->CreateUnattached("HUAWEISDK", root)->AddComponent<Varn::HUAWEISDKComponent>();
        world->CreateUnattached("OhayooSDK", root)->AddComponent<Varn::OhayooSDKComponent>();
        world->CreateUnattached("XiaoMiSDK", root)->AddComponent<Varn::XiaoMiSDKComponent>();
        world->CreateUnattached("SceneMgr", root)->AddComponent<Varn::SceneComponent>();
        hw->ADVideoCallback = [](int code) { g_codes += code; };
        world->Attach(root, nullptr);
        world->RunFrame(1.0f / 60.0f);
    }
};

const std::string kMessage = R"({"iMsgId":305,"iPararm1":1})";

// The whole road, burst of N messages delivered and dispatched in one frame.
void BM_HostMessageRoad(benchmark::State& state) {
    BridgeWorld w;
    const long n = state.range(0);
    // One warm-up frame: the queue's slots exist from then on.
    for (long i = 0; i < n; ++i) engine::Host::Deliver("VesperGameObject4Platform", "OnMessageFromPlatform2Vesper", kMessage);
    w.world->RunFrame(1.0f / 60.0f);
    long allocations = 0;
    long frames = 0;
    for (auto _ : state) {
        g_codes = 0;
        const long before = g_allocations.load();
        for (long i = 0; i < n; ++i) engine::Host::Deliver("VesperGameObject4Platform", "OnMessageFromPlatform2Vesper", kMessage);
        w.world->RunFrame(1.0f / 60.0f);
        allocations += g_allocations.load() - before;
        ++frames;
        if (g_codes != n) state.SkipWithError("not every message reached its callback");
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["allocs_per_msg"] = static_cast<double>(allocations) / static_cast<double>(frames * n);
    // Seconds per message, shown in the counter's unit (ns, us ...).
    state.counters["time_per_msg"] = benchmark::Counter(static_cast<double>(state.iterations() * n),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HostMessageRoad)->Arg(10)->Arg(1000)->Arg(10000);

// The bridge's reading of one message alone.
void BM_HostMessageParse(benchmark::State& state) {
    long allocations = 0;
    for (auto _ : state) {
        const long before = g_allocations.load();
        auto m = HostMessage::Parse(kMessage);
        benchmark::DoNotOptimize(m);
        allocations += g_allocations.load() - before;
    }
    state.counters["allocs_per_msg"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HostMessageParse);

} // namespace

BENCHMARK_MAIN();
