// libFuzzer harness for host messages as outside input: each line of the input is delivered
// to the receiver object through the engine's host-message queue and dispatched by the bridge
// in the next frame. Nothing may crash, a callback runs at most once per line, and the
// bridge's reading of a line agrees with a full JSON parse of it.
#include "../support/EntryTree.h"
#include "platform/HostMessage.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/host/Host.h"
#include "engine/host/HostProtocol.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string_view>

namespace {

int g_calls = 0;

std::optional<int32_t> Int32Member(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end()) return std::nullopt;
    if (it->is_number_integer()) {
        const int64_t v = it->get<int64_t>();
        if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
            return static_cast<int32_t>(v);
        return std::nullopt;
    }
    if (it->is_number_unsigned() && it->get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        return static_cast<int32_t>(it->get<uint64_t>());
    return std::nullopt;
}

engine::World& TheWorld() {
    static std::unique_ptr<engine::World> world = [] {
        engine::Log::SetConsole(false);
        auto w = std::make_unique<engine::World>();
        test::BuildEntryTree(*w);
        auto count = [](int) { ++g_calls; };
        auto* vivo = Varn::GameEntry::VIVOSDK();
        auto* oppo = Varn::GameEntry::OPPOSDK();
        auto* hw = Varn::GameEntry::HUAWEISDK();
        auto* oh = Varn::GameEntry::OhayooSDK();
        auto* mi = Varn::GameEntry::XiaoMiSDK();
        for (Varn::SDKCallback* f :
             {&vivo->ADInitCallback, &vivo->ADVideoCallback, &oppo->GameCenterCallback, &hw->ADInitCallback,
              &hw->GameCenterCallback, &hw->ADVideoCallback, &hw->HWLoginCallback, &hw->ADInsterVideoCallback,
              &oh->HWLoginCallback, &mi->ADVideoCallback})
            *f = count;
        w->RunFrame(1.0f / 60.0f);
        return w;
    }();
    return *world;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::World& world = TheWorld();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    int lines = 0;
    for (size_t start = 0; start <= input.size();) {
        size_t nl = input.find('\n', start);
        if (nl == std::string_view::npos) nl = input.size();
        const std::string_view line = input.substr(start, nl - start);
        start = nl + 1;
        ++lines;
        // The bridge's reader against a full parse.
        const auto mine = HostMessage::Parse(line);
        const nlohmann::json dom = nlohmann::json::parse(line, nullptr, false);
        const bool isObject = !dom.is_discarded() && dom.is_object();
        if (mine.has_value() != isObject) std::abort();
        if (mine && (mine->iMsgId != Int32Member(dom, "iMsgId") || mine->iPararm1 != Int32Member(dom, "iPararm1")))
            std::abort();
        // The pipe's line reader must not crash either.
        (void)engine::hostproto::ParseHostLine(line);
        engine::Host::Deliver(CommonSDKComponent::PLATFORM_OBJECT_NAME, "OnMessageFromPlatform2Vesper", line);
        if (nl == input.size()) break;
    }
    g_calls = 0;
    world.RunFrame(1.0f / 60.0f);
    if (g_calls > lines) std::abort();
    return 0;
}
