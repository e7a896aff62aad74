#pragma once
// Side-bar button (see SideBarButton); the same behaviour as DouYinBtn.
#include "ads/SideBarButton.h"

class TTSliderBtn : public SideBarButton {
    ENGINE_TYPE(TTSliderBtn, ::SideBarButton)
};
