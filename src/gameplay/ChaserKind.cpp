#include "gameplay/ChaserKind.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

ENGINE_REFLECT(ChaserKind) {
    Field("body", &ChaserKind::body);
    Field("eyes", &ChaserKind::eyes);
}

void ChaserKind::Awake() {
    for (const char* path : BODY_PATHS) Apply(path, body);
    Apply(EYES_PATH, eyes);
}

void ChaserKind::Apply(const char* path, const std::shared_ptr<engine::MaterialAsset>& material) {
    if (!material) return;
    engine::Transform* part = GetTransform()->Find(path);
    engine::MeshRenderer* renderer = part ? part->GetGameObject()->GetComponent<engine::MeshRenderer>() : nullptr;
    if (!renderer) {
        engine::Log::Warning("ChaserKind on " + GetGameObject()->Path() + ": no renderer at \"" + path + "\"");
        return;
    }
    renderer->SetCommonMaterial(material->Get());
}
