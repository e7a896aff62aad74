// Animator state behaviours that light a model's glowing parts up and down: "LightUp" sets
// every renderer below the animator's object whose material names a "_LitGlow" to that glow
// (each on its own copy), "LightDown" puts them back. A totem's runes use them, so they stay
// lit after activation whatever its highlight does to the stone. Point lights that follow the
// renderer's glow brighten with it.
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {

constexpr const char* kLitGlow = "_LitGlow";
constexpr const char* kIdleGlow = "_IdleGlow";

void SetLit(Animator& animator, bool lit) {
    for (MeshRenderer* renderer : animator.GetGameObject()->FindComponentsBelow<MeshRenderer>(true)) {
        const auto& shared = renderer->CommonMaterial();
        if (!shared || !shared->HasFloat(kLitGlow)) continue;
        Material* own = renderer->GetMaterial();
        if (!own->HasFloat(kIdleGlow)) own->SetFloat(kIdleGlow, own->GetFloat(Material::GLOW_INTENSITY));
        own->SetFloat(Material::GLOW_INTENSITY, own->GetFloat(lit ? kLitGlow : kIdleGlow));
    }
}

class LightUp : public StateBehaviour {
public:
    void OnStateEnter(Animator& animator) override { SetLit(animator, true); }
};

class LightDown : public StateBehaviour {
public:
    void OnStateEnter(Animator& animator) override { SetLit(animator, false); }
};

} // namespace

ENGINE_STATE_BEHAVIOUR(LightUp, "LightUp");
ENGINE_STATE_BEHAVIOUR(LightDown, "LightDown");

} // namespace engine
