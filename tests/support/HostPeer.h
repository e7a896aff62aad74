#pragma once
// A pipe host peer for tests, and the wait that makes frame stepping deterministic: before a
// frame, every line the game wrote has been answered by the peer and every answer has been
// read by the game (so it is delivered in that frame's step 1).
#include "../tools/host/PipePeer.h"

#include "engine/host/PipeHost.h"

#include <chrono>
#include <thread>

namespace test {

inline void SettleHost(const engine::PipeHost& game, const hosttool::PipePeer& peer) {
    for (int i = 0; i < 5000; ++i) {
        if (peer.LinesHandled() >= game.LinesWritten() && game.LinesReceived() >= peer.LinesSent()) return;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

} // namespace test
