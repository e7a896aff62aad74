#pragma once
// A button that shows the privacy policy: the host's page (message -2); without a host, the
// game's own privacy window for reading. Hidden on VivoRpk, Kuaishou and TT builds.
#include "engine/core/Component.h"

namespace Varn::AdFrame {

class PrivacyBtn : public engine::Component {
    ENGINE_TYPE(PrivacyBtn, ::engine::Component)
public:
    void Start() override;
    void OnClick();
};

} // namespace Varn::AdFrame
