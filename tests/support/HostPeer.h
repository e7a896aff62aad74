#pragma once
// A pipe host peer for tests, and the wait that makes frame stepping deterministic: before a
// frame, every line the game wrote has been answered by the peer and every answer has been
// read by the game (so it is delivered in that frame's step 1).
#include "../tools/host/PipePeer.h"

#include "engine/host/PipeHost.h"

#include <chrono>
#include <thread>

namespace test {

// It waits up to ten seconds: a loaded machine (a parallel test run) can keep the peer's thread
// from answering for a long while, and it returns as soon as everything has been answered.
inline void SettleHost(const engine::PipeHost& game, const hosttool::PipePeer& peer) {
    for (int i = 0; i < 50000; ++i) {
        if (peer.LinesHandled() >= game.LinesWritten() && game.LinesReceived() >= peer.LinesSent()) return;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

} // namespace test
