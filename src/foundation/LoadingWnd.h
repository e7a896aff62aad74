#pragma once
// The loading window: shown by the scenario manager during a scene switch, outside every
// window group; its open animation's end lets the scene load start. The windows on active
// objects are kept in a list, so asking whether one is up costs the same however big the
// scene is (every chaser asks as it wakes).
#include "engine/ui/Text.h"
#include "ui/UIWindowEntity.h"

#include <vector>

class LoadingWnd : public UIWindowEntity {
    ENGINE_TYPE(LoadingWnd, UIWindowEntity)
public:
    ~LoadingWnd() override;
    // True while a loading window on an active object is shown.
    static bool AnyUp();

    // Shows the percentage for progress (0..1); values above 1 leave the label as it is.
    void Refresh(float progress);
    // Names the scene being loaded: "第 N 关 · <place>" for a level, nothing otherwise.
    void ShowTarget(int scene);
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnOpenFinish() override;
    void OnHideFinish() override;

private:
    void Unlist();
    static std::vector<LoadingWnd*>& Live();

    bool listed = false;
    engine::Ref<engine::Text> progressBar;
    engine::Ref<engine::Text> levelLabel; // optional
};
