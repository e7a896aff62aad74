#pragma once
// A short text that appears at one of nine positions, rises for its duration, fades in 0.3 s
// (both in game time) and destroys itself. One scene object per toast; toasts overlap freely.
#include "ui/hud/ToastObj.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <string>

class Toast : public engine::Component {
    ENGINE_TYPE(Toast, ::engine::Component)
public:
    static constexpr const char* TEMPLATE_PATH = "Utilities/Toast";

    // Set in the template: the background and the label.
    engine::Ref<engine::Image> toastBg;
    engine::Ref<engine::Text> toastText;

    // Creates and shows one toast. Needs a current world.
    static void MakeToast(const ToastObj& toastObj);
    // A centred toast with the default duration.
    static void ShowToast(const std::string& str, ToastLength length);
    // A long centred toast.
    static void debugToast(const std::string& str);

    // Lays out this toast and starts its rise-and-fade.
    void Show(const ToastObj& toastObj);
    // Rises r from its place by 100 over d seconds, then by another 100 while fading out in
    // 0.3 s, then destroys this toast.
    engine::Routine RiseAndFade(float d, engine::Ref<engine::RectTransform> r);
};
