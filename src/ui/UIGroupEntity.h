#pragma once
// A window group: a scene object with its own canvas layer whose descendant windows it
// registers and shows or hides together. Registered by class; a second copy destroys itself.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

class UIWindowEntity;

class UIGroupEntity : public engine::Component {
    ENGINE_TYPE(UIGroupEntity, ::engine::Component)
public:
    virtual int Priority() const { return priority; }
    void Awake() override;
    virtual void OnInit();
    virtual void OnShow();
    virtual void OnHide();
    void OnDestroy() override;

    const std::vector<engine::Ref<UIWindowEntity>>& Windows() const { return windowArr; }
    bool IsVisible() const { return visible; }

protected:
    // Stores the flag and (always) activates or deactivates the group's object.
    void SetVisible(bool value);

    int priority = 0;
    std::vector<engine::Ref<UIWindowEntity>> windowArr;
    std::vector<engine::Ref<UIWindowEntity>> OpenWindowArr;
    std::vector<engine::Ref<UIWindowEntity>> CloseWindowArr;
    bool visible = false;
};
