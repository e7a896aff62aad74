#pragma once
// LevelLabel: shows a level number on its Text ("第 N 关"; a "{1}" in the format is the
// level's place name). In the in-level window it is the
// level being played; in the menu (showStored) the level the start button will start.
#include "engine/core/Component.h"

#include <string>

class LevelLabel : public engine::Component {
    ENGINE_TYPE(LevelLabel, ::engine::Component)
public:
    void OnEnable() override;
    void Update() override;

    bool showStored = false; // the stored "CurrentLevel" instead of the active scene
    std::string format = "第 {0} 关";

private:
    void Apply();
    int shown = -1;
};
