/*
 * Overrides the look of two child parts when the chaser wakes: each model and material pair goes
 * through the same lookup to the renderer at a fixed path.
 */
#include "gameplay/ChaserKind.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

ENGINE_REFLECT(ChaserKind) {
    Field("body", &ChaserKind::body);
    Field("eyes", &ChaserKind::eyes);
    Field("bodyModel", &ChaserKind::bodyModel);
    Field("eyesModel", &ChaserKind::eyesModel);
}

void ChaserKind::Awake() {
    Apply(BODY_PATH, bodyModel, body);
    Apply(EYES_PATH, eyesModel, eyes);
}

void ChaserKind::Apply(const char* path, const std::string& model,
                       const std::shared_ptr<engine::MaterialAsset>& material) {
    // With both fields empty the part is never looked up, so a template without that child logs no
    // warning.
    if (!material && model.empty()) return;
    engine::Transform* part = GetTransform()->Find(path);
    engine::MeshRenderer* renderer = part ? part->GetGameObject()->GetComponent<engine::MeshRenderer>() : nullptr;
    if (!renderer) {
        engine::Log::Warning("ChaserKind on " + GetGameObject()->Path() + ": no renderer at \"" + path + "\"");
        return;
    }
    // Each override stands alone: a material without a model recolours the existing mesh.
    if (!model.empty()) renderer->SetMesh(model);
    if (material) renderer->SetCommonMaterial(material->Get());
}
