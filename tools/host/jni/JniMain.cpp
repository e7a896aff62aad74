// The JNI entry points of the game's shared library: what the host activity calls.
//   int      nativeRun(String[] args, int settleMs)   runs the game (its command line) on the
//                                                      calling thread with this activity as host
//   static void nativeDeliver(String object, String method, String arg)
//                                                      a host message, from any Java thread
//   double[] nativeRoundTrip(int n)                   n requests, each awaited until the host's
//                                                      reply is queued: mean, median, p99 in us
#include "engine/host/Host.h"
#include "engine/host/HostQueue.h"
#include "engine/host/jni/JniHost.h"

#include <jni.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

int GameMain(int argc, char** argv);

namespace {

std::string Utf8(JNIEnv* env, jstring s) {
    if (!s) return "";
    const char* c = env->GetStringUTFChars(s, nullptr);
    std::string out = c ? c : "";
    if (c) env->ReleaseStringUTFChars(s, c);
    return out;
}

} // namespace

extern "C" {

JNIEXPORT jint JNICALL Java_com_nightchase_host_HostActivity_nativeRun(JNIEnv* env, jobject self, jobjectArray args,
                                                                       jint settleMs) {
    JavaVM* vm = nullptr;
    env->GetJavaVM(&vm);
    engine::Host::SetCurrent(std::make_shared<engine::JniHost>(vm, env, self, settleMs));
    std::vector<std::string> a{"nightchase"};
    const jsize n = args ? env->GetArrayLength(args) : 0;
    for (jsize i = 0; i < n; ++i) {
        auto s = static_cast<jstring>(env->GetObjectArrayElement(args, i));
        a.push_back(Utf8(env, s));
        env->DeleteLocalRef(s);
    }
    a.push_back("--set");
    a.push_back("host.kind=jni");
    std::vector<char*> argv;
    for (std::string& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    const int rc = GameMain(static_cast<int>(a.size()), argv.data());
    engine::Host::SetCurrent(nullptr);
    return rc;
}

JNIEXPORT void JNICALL Java_com_nightchase_host_HostActivity_nativeDeliver(JNIEnv* env, jclass, jstring object,
                                                                           jstring method, jstring arg) {
    engine::Host::Deliver(Utf8(env, object), Utf8(env, method), Utf8(env, arg));
}

JNIEXPORT jdoubleArray JNICALL Java_com_nightchase_host_HostActivity_nativeRoundTrip(JNIEnv* env, jobject self,
                                                                                     jint n) {
    JavaVM* vm = nullptr;
    env->GetJavaVM(&vm);
    engine::JniHost host(vm, env, self, 0);
    std::vector<double> us;
    for (jint i = 0; i < n; ++i) {
        const uint64_t seen = engine::HostQueue::PushCount();
        const auto t0 = std::chrono::steady_clock::now();
        host.SendRequest(205, "round-trip");
        if (!engine::HostQueue::WaitForPush(seen, 2000)) break;
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    engine::HostQueue::Clear();
    std::sort(us.begin(), us.end());
    double mean = 0;
    for (double v : us) mean += v;
    jdouble out[3] = {0, 0, 0};
    if (!us.empty()) {
        out[0] = mean / static_cast<double>(us.size());
        out[1] = us[us.size() / 2];
        out[2] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    }
    jdoubleArray arr = env->NewDoubleArray(3);
    env->SetDoubleArrayRegion(arr, 0, 3, out);
    return arr;
}

} // extern "C"
