#pragma once
// Side-bar button (see SideBarButton).
#include "ads/SideBarButton.h"

class DouYinBtn : public SideBarButton {
    ENGINE_TYPE(DouYinBtn, ::SideBarButton)
};
