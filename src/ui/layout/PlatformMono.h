#pragma once
// PlatformMono: shows the Android variant of a piece of interface and hides the web one
// (this build is always the Android one). Main thread only.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class PlatformMono : public engine::Component {
    ENGINE_TYPE(PlatformMono, ::engine::Component)
public:
    void Awake() override;
    // Deactivates WebGLGO if set, then activates AndroidGO if set.
    void PlatformSet();

private:
    engine::Ref<engine::GameObject> WebGLGO;
    engine::Ref<engine::GameObject> AndroidGO;
};
