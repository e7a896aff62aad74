#pragma once
// AudioListener: the ears of the scene, usually on the camera. The first live one places the
// OpenAL listener every frame. Main thread only.
#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Component {
    ENGINE_TYPE(AudioListener, ::engine::Component)
public:
    // Master volume 0-1 of everything heard.
    static float Volume();
    static void SetVolume(float volume);
};

} // namespace engine
