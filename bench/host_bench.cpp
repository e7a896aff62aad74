// Host messages as the bridge receives them: the cost per message of the whole road from the
// host's Deliver to the vendor callback (queue hand-over, delivery to the receiver's reflected
// operation, parse, per-frame dispatch by id), in bursts of 10 to 10,000 messages in one
// frame, with the allocations per message (counting allocator). Goal: at most 2 us a message
// and a flat cost per message as the burst grows.
#include "../tests/support/EntryTree.h"
#include "../tools/host/PipePeer.h"
#include "platform/HostMessage.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/host/Host.h"
#include "engine/host/HostQueue.h"
#include "engine/host/PipeHost.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <unistd.h>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "CountingAllocator.h"

namespace {

long g_codes = 0;

struct BridgeWorld {
    std::unique_ptr<engine::World> world;
    BridgeWorld() {
        engine::Log::SetConsole(false);
        world = std::make_unique<engine::World>();
        test::BuildEntryTree(*world);
        Varn::GameEntry::HUAWEISDK()->ADVideoCallback = [](int code) { g_codes += code; };
        world->RunFrame(1.0f / 60.0f);
    }
};

const std::string kMessage = R"({"iMsgId":305,"iPararm1":1})";

// The whole road, burst of N messages delivered and dispatched in one frame.
void BM_HostMessageRoad(benchmark::State& state) {
    BridgeWorld w;
    const long n = state.range(0);
    // One warm-up frame: the queue's slots exist from then on.
    for (long i = 0; i < n; ++i)
        engine::Host::Deliver("VesperGameObject4Platform", "OnMessageFromPlatform2Vesper", kMessage);
    w.world->RunFrame(1.0f / 60.0f);
    long allocations = 0;
    long frames = 0;
    for (auto _ : state) {
        g_codes = 0;
        const long before = bench::g_allocations.load();
        for (long i = 0; i < n; ++i)
            engine::Host::Deliver("VesperGameObject4Platform", "OnMessageFromPlatform2Vesper", kMessage);
        w.world->RunFrame(1.0f / 60.0f);
        allocations += bench::g_allocations.load() - before;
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
        const long before = bench::g_allocations.load();
        auto m = HostMessage::Parse(kMessage);
        benchmark::DoNotOptimize(m);
        allocations += bench::g_allocations.load() - before;
    }
    state.counters["allocs_per_msg"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HostMessageParse);

// One host line of N MiB on the pipe (the line bound raised above it), from the host's write
// to the game's reader handing it on: the time per MiB stays flat as the line grows when every
// byte is looked at once (a reader that searched its whole buffer again after every read
// would grow with the square of the line).
void BM_PipeLongLine(benchmark::State& state) {
    engine::Log::SetConsole(false);
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("nightchase-bench-pipe-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(dir);
    hosttool::PipePeer peer(dir + "/host.sock");
    engine::PipeLimits limits;
    limits.maxLineBytes = size_t{1} << 30;
    auto opened = engine::PipeHost::Connect(peer.Path(), 1, 0, limits);
    if (opened.HasError() || !peer.WaitForConnection(5)) {
        state.SkipWithError("no pipe");
        return;
    }
    std::shared_ptr<engine::PipeHost> host = std::move(opened).Get();
    const long mib = state.range(0);
    const std::string line = engine::hostproto::DeliverLine("VesperGameObject4Platform", "OnMessageFromPlatform2Vesper",
                                                            std::string(static_cast<size_t>(mib) << 20, 'x'));
    for (auto _ : state) {
        const uint64_t seen = host->LinesReceived();
        peer.Send(line);
        while (host->LinesReceived() == seen) std::this_thread::sleep_for(std::chrono::microseconds(50));
        engine::HostQueue::Clear();
    }
    state.counters["MiB_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * mib), benchmark::Counter::kIsRate);
    host.reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PipeLongLine)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
