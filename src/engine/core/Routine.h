#pragma once
// Timed routines: C++20 coroutines that belong to a component (Component::StartRoutine).
//
//   engine::Routine Blink() {
//       co_await engine::WaitForSeconds(0.5f);   // scaled game time
//       co_await engine::NextFrame();
//       co_await engine::WaitUntil([&] { return ready; });
//       co_await someAsyncOperation;              // std::shared_ptr<AsyncOperation>
//       co_await OtherRoutine();                  // runs it to its end first
//   }
//
// A Routine owns its coroutine frame; destroying it (or stopping it, or deactivating its
// owner's object) frees the frame and everything it captured. Resumption happens in the
// world's routine step (frame step 5); a routine runs synchronously until its first wait
// when started. A waiting routine never resumes in the frame in which it started waiting.
#include "engine/core/AsyncOperation.h"

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
};
struct NextFrame {};
struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
};

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class WaitKind { None, Seconds, Frame, Until, Operation };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double resumeAt = 0.0;    // game time (Seconds)
        int64_t suspendFrame = 0; // frame in which the wait began
        std::function<bool()> until;
        std::shared_ptr<AsyncOperation> operation;
        Handle child; // awaited sub-routine, owned here
        Handle parent;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(WaitForSeconds w);
        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitUntil w);
        template <class Op, class = std::enable_if_t<std::is_base_of_v<AsyncOperation, Op>>>
        std::suspend_always await_transform(const std::shared_ptr<Op>& op) {
            return AwaitOperation(std::static_pointer_cast<AsyncOperation>(op));
        }
        std::suspend_always await_transform(Routine&& sub);
        std::suspend_always AwaitOperation(std::shared_ptr<AsyncOperation> op);
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Destroy(m_handle);
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(m_handle); }

    bool Valid() const { return static_cast<bool>(m_handle); }
    // Gives up ownership of the frame (the scheduler takes it).
    Handle Release() { return std::exchange(m_handle, {}); }

    // Frees a frame and every sub-routine it is waiting on.
    static void Destroy(Handle h);
    // Runs h (and its sub-routines) as far as it can go this frame. Returns true when the
    // routine has ended (normally or by an exception, which is rethrown to the caller).
    static bool Advance(Handle h);

private:
    explicit Routine(Handle h) : m_handle(h) {}
    Handle m_handle;
};

} // namespace engine
