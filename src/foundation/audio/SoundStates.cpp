// Animator state behaviours that play the game's effects through the audio manager, so
// content decides when a sound goes with a state: a totem's "SwitchOn" chimes, a lever's
// switching clicks, the win window's opening plays the fanfare, the fail window's the sting.
#include "engine/anim/Animator.h"
#include "foundation/audio/AudioManager.h"

namespace {

template <const char* Clip, int VolumePercent>
class PlaySound : public engine::StateBehaviour {
public:
    void OnStateEnter(engine::Animator&) override {
        if (AudioManager* manager = AudioManager::Instance()) manager->PlaySFX(Clip, float(VolumePercent) / 100.0f);
    }
};

constexpr char kChime[] = "图腾";
constexpr char kClick[] = "点击";
constexpr char kFanfare[] = "胜利";
constexpr char kSting[] = "被抓";

using TotemChimeSound = PlaySound<kChime, 100>;
using LeverClickSound = PlaySound<kClick, 100>;
using WinFanfareSound = PlaySound<kFanfare, 100>;
using CaughtStingSound = PlaySound<kSting, 100>;

} // namespace

ENGINE_STATE_BEHAVIOUR(TotemChimeSound, "TotemChimeSound");
ENGINE_STATE_BEHAVIOUR(LeverClickSound, "LeverClickSound");
ENGINE_STATE_BEHAVIOUR(WinFanfareSound, "WinFanfareSound");
ENGINE_STATE_BEHAVIOUR(CaughtStingSound, "CaughtStingSound");
