#pragma once
// An operation that finishes in a later frame (a scene load, a web request). Routines can
// co_await a std::shared_ptr to one; it completes on the main thread.
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    bool IsDone() const { return m_done; }
    // 0..1; 1 once done.
    float Progress() const { return m_done ? 1.0f : m_progress; }
    // Runs f when the operation completes (at once if it already has).
    void OnCompleted(std::function<void()> f) {
        if (m_done)
            f();
        else
            m_completed.push_back(std::move(f));
    }

    // For the owner of the operation (main thread).
    void SetProgress(float p) { m_progress = p; }
    void Complete() {
        if (m_done) return;
        m_done = true;
        auto handlers = std::move(m_completed);
        for (auto& f : handlers) f();
    }

private:
    bool m_done = false;
    float m_progress = 0.0f;
    std::vector<std::function<void()>> m_completed;
};

} // namespace engine
