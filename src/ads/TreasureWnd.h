#pragma once
// The treasure window: a bar the player fills by tapping; the tap that finds it full requests
// a rewarded video and closes the window. The fill drains a fixed 0.15 every frame. While it
// is up it holds the level paused (LevelPause). It is a panel in the top-right corner with
// no backdrop, clear of the win and fail windows' panels in both orientations, so their
// buttons stay pressable under it.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

class TreasureWnd : public engine::Component {
    ENGINE_TYPE(TreasureWnd, ::engine::Component)
public:
    // Resource path of the window template.
    static constexpr const char* TEMPLATE_PATH = "UI/Wnd/TreasureWnd";

    // The bar's background (its width sets maxWidth) and the fill whose width changes.
    engine::Ref<engine::Image> slider;
    engine::Ref<engine::Image> hander;
    // The tap button.
    engine::Ref<engine::Button> open;
    // Fill width at which the bar counts as full (0.7 x the background's width).
    float maxWidth = 0.0f;
    // The treasure picture (else the child "Treasure").
    engine::Ref<engine::GameObject> treasureGO;

    // Shows the active treasure window, or creates one from the template (kept across scene
    // changes). Logs "没有宝箱" when the template is missing. Needs a current world.
    static void Open();
    // Closes the treasure window, if one is up (the win and fail windows close it with
    // themselves, so it never stands over the next level).
    static void Close();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // One tap on the bar.
    void OnTap();

    // Width of the fill (0 when there is none).
    float FillWidth() const;

private:
    void SetFillWidth(float width);
};
