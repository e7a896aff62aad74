#pragma once
// The JNI host: the game runs as a shared library inside a JVM (on a phone, the activity's);
// requests and getInfo are calls of the activity's Java methods
//   void SendVesperMessageToPlatform(int, String)   String getInfo()
// and the Java side delivers host messages from any of its threads through the library's
// native method, which queues them for the main thread (Host::Deliver).
#include "engine/host/Host.h"

#include <jni.h>

#include <cstdint>
#include <vector>

namespace engine {

class JniHost : public Host {
public:
    // activity: the Java object with the two methods (a global reference is taken).
    // settleMs: like host.settleMs of the pipe host, for headless runs.
    JniHost(JavaVM* vm, JNIEnv* env, jobject activity, int settleMs);
    ~JniHost() override;

    std::string_view Kind() const override { return "jni"; }
    void SendRequest(int id, std::optional<std::string_view> text) override;
    std::string GetInfo() override;
    void Poll() override;
    // False when the activity lacks one of the two methods (logged once).
    bool Usable() const { return m_send && m_getInfo; }

private:
    // The calling thread's environment (attached when it was not).
    JNIEnv* Env();
    // Logs and clears a pending Java exception; true when there was one.
    bool JavaFailed(JNIEnv* env, const char* what);

    JavaVM* m_vm;
    jobject m_activity = nullptr;
    jmethodID m_send = nullptr;
    jmethodID m_getInfo = nullptr;
    int m_settleMs = 0;
    std::vector<int> m_awaitedEvents;
    uint64_t m_awaitedSincePoll = 0;
    uint64_t m_pushesAtPoll = 0;
};

} // namespace engine
