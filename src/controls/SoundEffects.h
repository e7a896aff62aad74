#pragma once
// Plays a named sound effect through the audio manager when one is running; without one
// (a level started on its own, tests) the request is dropped silently, as callers expect.
#include <string>

namespace SoundEffects {

// Asks the live AudioManager for PlaySFX(name, volume 1, no delay, the clip's length, no
// fade). Returns false when there is no audio manager (or it cannot take the call).
bool Play(const std::string& clipName);

}  // namespace SoundEffects
