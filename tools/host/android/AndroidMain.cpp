// The phone's entry point (NOT built or run on these machines: no Android toolchain here).
// SDL2's Android glue starts the activity (GameActivity.java), loads libmain.so and calls
// SDL_main on its own thread; the game runs there with the activity as its JNI host.
#ifdef __ANDROID__
#include "engine/host/Host.h"
#include "engine/host/jni/JniHost.h"

#include <SDL.h>
#include <jni.h>

#include <memory>
#include <string>
#include <vector>

int GameMain(int argc, char** argv);

extern "C" int SDL_main(int argc, char* argv[]) {
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
    JavaVM* vm = nullptr;
    env->GetJavaVM(&vm);
    engine::Host::SetCurrent(std::make_shared<engine::JniHost>(vm, env, activity, 0));
    env->DeleteLocalRef(activity);
    std::vector<std::string> a(argv, argv + argc);
    a.push_back("--set");
    a.push_back("host.kind=jni");
    std::vector<char*> args;
    for (std::string& s : a) args.push_back(s.data());
    args.push_back(nullptr);
    const int rc = GameMain(static_cast<int>(a.size()), args.data());
    engine::Host::SetCurrent(nullptr);
    return rc;
}

extern "C" JNIEXPORT void JNICALL Java_com_nightchase_host_GameActivity_nativeDeliver(JNIEnv* env, jclass,
                                                                                      jstring object, jstring method,
                                                                                      jstring arg) {
    auto utf8 = [env](jstring s) {
        const char* c = s ? env->GetStringUTFChars(s, nullptr) : nullptr;
        std::string out = c ? c : "";
        if (c) env->ReleaseStringUTFChars(s, c);
        return out;
    };
    engine::Host::Deliver(utf8(object), utf8(method), utf8(arg));
}
#endif
