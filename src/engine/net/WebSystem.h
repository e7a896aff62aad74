#pragma once
// Puts web requests into the frame: reads the net settings when the world starts and polls
// the default web client once per frame, in the async-completion step.
//   net.caFile          PEM file of authorities to trust instead of the system's ("")
//   net.timeoutSeconds  whole-request limit in seconds (10)
#include "engine/core/System.h"

namespace engine {

class WebSystem : public System {
public:
    WebSystem();
    // Polls the default client (never waits).
    void CompleteAsync() override;
};

} // namespace engine
