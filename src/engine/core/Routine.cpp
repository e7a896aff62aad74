/*
 * Runs coroutines as chains in which a parent waits on its child. Each co_await stores what to
 * wait for in the promise and suspends. Advance then walks from the top handle to the innermost
 * child, asks Ready whether its wait is over and resumes it. Control returns to the parent when
 * the child's frame ends.
 */
#include "engine/core/Routine.h"

#include "engine/core/Time.h"

namespace engine {

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
    wait = WaitKind::Seconds;
    resumeAt = Time::GameTime() + static_cast<double>(w.seconds);
    suspendFrame = Time::FrameCount();
    return {};
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = WaitKind::Frame;
    suspendFrame = Time::FrameCount();
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    wait = WaitKind::Until;
    until = std::move(w.predicate);
    suspendFrame = Time::FrameCount();
    return {};
}

std::suspend_always Routine::promise_type::AwaitOperation(std::shared_ptr<AsyncOperation> op) {
    wait = WaitKind::Operation;
    operation = std::move(op);
    suspendFrame = Time::FrameCount();
    return {};
}

// Release takes the frame out of the temporary Routine, whose destructor would otherwise free it.
// With wait left at None, Advance can run the child in the same call.
std::suspend_always Routine::promise_type::await_transform(Routine&& sub) {
    child = sub.Release();
    wait = WaitKind::None;
    if (child) child.promise().parent = Handle::from_promise(*this);
    return {};
}

void Routine::Destroy(Handle h) {
    while (h) {
        // The promise lives inside the frame, so the child handle must be read before destroy.
        Handle child = h.promise().child;
        h.destroy();
        h = child;
    }
}

namespace {
bool Ready(Routine::promise_type& p) {
    if (p.wait == Routine::WaitKind::None) return true;
    // A wait begun in frame 10 is first tested in frame 11, even WaitForSeconds(0).
    if (Time::FrameCount() <= p.suspendFrame) return false;
    switch (p.wait) {
        case Routine::WaitKind::Seconds:
            return Time::GameTime() + 1e-9 >= p.resumeAt;
        case Routine::WaitKind::Until:
            return !p.until || p.until();
        case Routine::WaitKind::Operation:
            return !p.operation || p.operation->IsDone();
        default:
            return true;
    }
    return true;
}
} // namespace

bool Routine::Advance(Handle top) {
    for (;;) {
        Handle leaf = top;
        while (leaf.promise().child) leaf = leaf.promise().child;
        promise_type& p = leaf.promise();
        if (!Ready(p)) return false;
        // Cleared before resuming, because the coroutine may record its next wait during resume.
        p.wait = WaitKind::None;
        p.until = nullptr;
        p.operation.reset();
        leaf.resume();
        if (p.error) {
            std::exception_ptr error = p.error;
            p.error = nullptr;
            std::rethrow_exception(error);
        }
        if (leaf.done()) {
            if (leaf == top) return true;
            Handle parent = p.parent;
            parent.promise().child = {};
            leaf.destroy();
            continue; // the parent goes on at once
        }
        if (p.child) continue; // it just started a sub-routine: run that now
        return false;
    }
}

} // namespace engine
