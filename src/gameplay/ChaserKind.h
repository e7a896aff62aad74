#pragma once
// ChaserKind: gives a kind of chaser its own shape and colours. On creation it puts `bodyModel`
// (a skinned model with the chaser's joints and clips) and the `body` material on the child
// "Body", and `eyesModel` and the `eyes` material on "Body/Eyes" (the glowing eyes that follow
// the head), so a template built on the common chaser (the late chasers that wake in a far
// corner) reads apart at a glance by its outline as well as its colour. An empty field leaves
// that part as the common template made it. Main thread only.
#include "engine/core/Component.h"
#include "engine/render/MaterialAsset.h"

#include <memory>
#include <string>

class ChaserKind : public engine::Component {
    ENGINE_TYPE(ChaserKind, ::engine::Component)
public:
    static constexpr const char* BODY_PATH = "Body";
    static constexpr const char* EYES_PATH = "Body/Eyes";

    void Awake() override;

    std::shared_ptr<engine::MaterialAsset> body; // the body's material (optional)
    std::shared_ptr<engine::MaterialAsset> eyes; // the eyes' glowing material (optional)
    std::string bodyModel;                       // the body's model, "Models/X" (optional)
    std::string eyesModel;                       // the eyes' model (optional)

private:
    void Apply(const char* path, const std::string& model, const std::shared_ptr<engine::MaterialAsset>& material);
};
