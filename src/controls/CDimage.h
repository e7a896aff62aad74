#pragma once
// CDimage: a second cool-down display; a content-bound click calls OnCryStick, which fills
// the image, counts down over cdInterval seconds and plays the scream through the audio
// manager when there is one.
#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class CDimage : public engine::Component {
    ENGINE_TYPE(CDimage, ::engine::Component)
public:
    void Awake() override;
    void Update() override;
    // Starts the cool-down (ignored while one runs).
    void OnCryStick();

    bool Running() const { return statCD; }

    float cdInterval = 3.0f; // seconds
    engine::Ref<engine::Text> cdText;

private:
    engine::Ref<engine::Image> _image;
    bool statCD = false;
    float _cdTimer = 0.0f;
    float _currentCD = 0.0f;
};
