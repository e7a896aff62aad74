/*
 * Forwards the game's requests to the Java activity and, in headless runs, holds a frame until the
 * answers are in. The constructor looks up both Java methods once, and SendRequest and GetInfo
 * call them through the kept ids. SendRequest counts the requests that expect an answer; Poll
 * waits for that many queue pushes and starts a new count.
 */
#include "engine/host/jni/JniHost.h"

#include "engine/core/Log.h"
#include "engine/host/HostProtocol.h"
#include "engine/host/HostQueue.h"

namespace engine {

JniHost::JniHost(JavaVM* vm, JNIEnv* env, jobject activity, int settleMs)
    : m_vm(vm), m_settleMs(settleMs > 0 ? settleMs : 0), m_awaitedEvents(hostproto::AwaitedEvents()) {
    m_activity = env->NewGlobalRef(activity);
    jclass cls = env->GetObjectClass(m_activity);
    m_send = env->GetMethodID(cls, "SendVesperMessageToPlatform", "(ILjava/lang/String;)V");
    // A failed lookup leaves a Java exception pending, which must be cleared before the next JNI
    // call.
    if (!m_send) env->ExceptionClear();
    m_getInfo = env->GetMethodID(cls, "getInfo", "()Ljava/lang/String;");
    if (!m_getInfo) env->ExceptionClear();
    env->DeleteLocalRef(cls);
    if (!Usable()) Log::Error("jni host: the activity lacks SendVesperMessageToPlatform(int, String) or getInfo()");
    m_pushesAtPoll = HostQueue::PushCount();
}

JniHost::~JniHost() {
    if (JNIEnv* env = Env()) env->DeleteGlobalRef(m_activity);
}

JNIEnv* JniHost::Env() {
    JNIEnv* env = nullptr;
    if (m_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK) return env;
    // A thread the JVM did not start must be attached before any call.
    if (m_vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
    return env;
}

bool JniHost::JavaFailed(JNIEnv* env, const char* what) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionDescribe();
    env->ExceptionClear();
    Log::Error(std::string("jni host: ") + what + " threw a Java exception");
    return true;
}

void JniHost::SendRequest(int id, std::optional<std::string_view> text) {
    JNIEnv* env = Env();
    if (!env || !m_send) return;
    // A missing text becomes a Java null, distinct from an empty string. The copy supplies the
    // terminating zero a string_view may lack.
    jstring s = text ? env->NewStringUTF(std::string(*text).c_str()) : nullptr;
    env->CallVoidMethod(m_activity, m_send, static_cast<jint>(id), s);
    JavaFailed(env, "SendVesperMessageToPlatform");
    if (s) env->DeleteLocalRef(s);
    if (hostproto::IsAwaited(m_awaitedEvents, id)) ++m_awaitedSincePoll;
}

std::string JniHost::GetInfo() {
    JNIEnv* env = Env();
    if (!env || !m_getInfo) return "";
    auto result = static_cast<jstring>(env->CallObjectMethod(m_activity, m_getInfo));
    if (JavaFailed(env, "getInfo") || !result) return "";
    const char* chars = env->GetStringUTFChars(result, nullptr);
    std::string out = chars ? chars : "";
    if (chars) env->ReleaseStringUTFChars(result, chars);
    env->DeleteLocalRef(result);
    return out;
}

void JniHost::Poll() {
    // With 10 pushes at the last Poll and 2 awaited requests this passes 10 + 2 - 1 = 11, one
    // below the count that includes both answers. The check for a positive count also keeps the
    // unsigned subtraction from wrapping.
    if (m_settleMs > 0 && m_awaitedSincePoll > 0)
        HostQueue::WaitForPush(m_pushesAtPoll + m_awaitedSincePoll - 1, m_settleMs);
    m_awaitedSincePoll = 0;
    m_pushesAtPoll = HostQueue::PushCount();
}

} // namespace engine
