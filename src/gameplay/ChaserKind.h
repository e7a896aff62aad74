#pragma once
// ChaserKind: gives a kind of chaser its own colours. On creation it puts `body` on the
// renderers of the child "Body" and its limbs ("Body/LegL", "Body/LegR", "Body/ArmL",
// "Body/ArmR") and `eyes` on "Body/Eyes" (the glowing eyes), so a template built on the common
// chaser (the late chasers that wake in a far corner) reads apart at a glance. An empty
// material leaves that part as the model's template made it. Main thread only.
#include "engine/core/Component.h"
#include "engine/render/MaterialAsset.h"

#include <memory>

class ChaserKind : public engine::Component {
    ENGINE_TYPE(ChaserKind, ::engine::Component)
public:
    static constexpr const char* BODY_PATHS[] = {"Body", "Body/LegL", "Body/LegR", "Body/ArmL", "Body/ArmR"};
    static constexpr const char* EYES_PATH = "Body/Eyes";

    void Awake() override;

    std::shared_ptr<engine::MaterialAsset> body; // the body's material (optional)
    std::shared_ptr<engine::MaterialAsset> eyes; // the eyes' glowing material (optional)

private:
    void Apply(const char* path, const std::shared_ptr<engine::MaterialAsset>& material);
};
