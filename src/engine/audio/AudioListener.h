#pragma once
// AudioListener: the ears of the scene, usually on the camera. It tells the audio system when
// it comes alive and when it goes; of the live ones the earliest enabled places the OpenAL
// listener every frame. Main thread only.
#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Component {
    ENGINE_TYPE(AudioListener, ::engine::Component)
public:
    // Master volume 0-1 of everything heard.
    static float Volume();
    static void SetVolume(float volume);

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
