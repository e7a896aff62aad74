// Frame step 1: the host keeps its time, then every host message queued since the last frame
// is delivered, so handlers run before this frame's updates and never inside a request.
#include "engine/core/System.h"
#include "engine/host/Host.h"
#include "engine/host/HostQueue.h"

namespace engine {

namespace {

class HostSystem : public System {
public:
    void BeginFrame() override {
        if (auto host = Host::Current()) host->Poll();
        HostQueue::DeliverPending();
    }
};

} // namespace

ENGINE_SYSTEM(HostSystem, -90);

} // namespace engine
