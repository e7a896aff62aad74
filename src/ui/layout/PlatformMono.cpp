/*
 * Switches the web object off and the Android object on at Awake; PlatformSet can be repeated,
 * since it sets the same two states each time.
 */
#include "ui/layout/PlatformMono.h"

#include "engine/core/Reflect.h"

ENGINE_REFLECT(PlatformMono) {
    Field("WebGLGO", &PlatformMono::WebGLGO);
    Field("AndroidGO", &PlatformMono::AndroidGO);
    Method("PlatformSet", &PlatformMono::PlatformSet);
}

void PlatformMono::Awake() { PlatformSet(); }

void PlatformMono::PlatformSet() {
    if (auto* web = WebGLGO.Get()) web->SetActive(false);
    if (auto* android = AndroidGO.Get()) android->SetActive(true);
}
