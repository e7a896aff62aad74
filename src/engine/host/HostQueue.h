#pragma once
// The hand-over of host messages to the main thread: any thread pushes, the main thread
// delivers everything pushed so far in one pass (frame step 1), oldest first. Slots are
// reused from pass to pass, so a steady stream of messages costs no allocation in the queue.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace engine {

class HostQueue {
public:
    // Queues a message for object.method(arg). Any thread.
    static void PushMessage(std::string_view object, std::string_view method, std::string_view arg);
    // Queues a log line (level as engine::LogLevel). Any thread.
    static void PushLog(int level, std::string_view text);
    // The direct receiver of object.method (see Host::SetReceiver). Main thread.
    static void SetReceiver(std::string_view object, std::string_view method,
                            std::function<void(std::string_view)> receiver);
    // Delivers (and logs) everything queued before this call, in order. Main thread; needs a
    // current world. Returns the number of entries handled.
    static size_t DeliverPending();
    // Entries waiting now.
    static size_t Pending();
    // Number of entries pushed since start (any thread).
    static uint64_t PushCount();
    // Waits up to ms milliseconds of real time until PushCount() exceeds seen; true when it did.
    static bool WaitForPush(uint64_t seen, int ms);
    // Drops everything waiting (tests).
    static void Clear();
};

} // namespace engine
