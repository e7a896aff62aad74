#pragma once
// The loading window: shown by the scenario manager during a scene switch, outside every
// window group; its open animation's end lets the scene load start.
#include "engine/ui/Text.h"
#include "ui/UIWindowEntity.h"

class LoadingWnd : public UIWindowEntity {
    ENGINE_TYPE(LoadingWnd, UIWindowEntity)
public:
    // Shows the percentage for progress (0..1); values above 1 leave the label as it is.
    void Refresh(float progress);
    // Names the scene being loaded: "第 N 关 · <place>" for a level, nothing otherwise.
    void ShowTarget(int scene);
    void Start() override;
    void OnOpenFinish() override;
    void OnHideFinish() override;

private:
    engine::Ref<engine::Text> progressBar;
    engine::Ref<engine::Text> levelLabel; // optional
};
