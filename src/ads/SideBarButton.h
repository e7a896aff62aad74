#pragma once
// The behaviour shared by the two side-bar buttons (DouYinBtn, TTSliderBtn): on the TT
// platform, while the once-per-installation offer is not taken, the button opens the guide
// window; otherwise it hides itself on its first frame.
#include "engine/core/Component.h"

#include <string>

class SideBarButton : public engine::Component {
    ENGINE_TYPE(SideBarButton, ::engine::Component)
public:
    // Stored-settings key of the taken flag (0 not taken, 1 taken).
    std::string siderBarString = "siderBarString";

    void Start() override;
    // Opens the side-bar guide window.
    void showSiderBar();
    // Marks the offer as taken, hides the button and shows the revisit-reward dialog; once.
    void showReward();
    // No behaviour.
    void CheckScene();
};
