/*
 * Creates a toast object from a template, places it and lets it animate itself away. ShowToast and
 * debugToast only fill a ToastObj; MakeToast instantiates the template and passes the data to
 * Show. Show sizes the background, sets the text and the starting offset, then starts RiseAndFade,
 * which reads that offset as its starting point and destroys the object at the end.
 */
#include "ui/hud/Toast.h"

#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/AlphaGroup.h"

#include <algorithm>

void Toast::MakeToast(const ToastObj& toastObj) {
    auto prefab = engine::Resources::LoadPrefab(TEMPLATE_PATH);
    // A missing template is logged and the call returns, so callers get no toast and no failure
    // value.
    if (!prefab) {
        engine::Log::Error("没有获取到 Toast 预制体");
        return;
    }
    engine::GameObject* go = engine::Instantiate(*prefab);
    Toast* toast = go ? go->GetComponent<Toast>() : nullptr;
    if (!toast) {
        engine::Log::Error("Toast 预制体上没有找到 Toast 脚本");
        return;
    }
    toast->Show(toastObj);
}

void Toast::ShowToast(const std::string& str, ToastLength length) {
    ToastObj obj;
    obj.text = str;
    // Set explicitly because a ToastObj defaults to BOTTOM; the duration keeps its default of 2
    // seconds.
    obj.pos = ToastPos::CENTER;
    obj.length = length;
    MakeToast(obj);
}

void Toast::debugToast(const std::string& str) { ShowToast(str, ToastLength::LENGTH_LONG); }

void Toast::Show(const ToastObj& toastObj) {
    engine::RectTransform* own = GetComponent<engine::RectTransform>();
    const glm::vec2 size = own ? own->sizeOffset : glm::vec2(0.0f);
    const float w = size.x;
    const float h = size.y;
    engine::RectTransform* bg = toastBg.Get() ? toastBg->GetComponent<engine::RectTransform>() : nullptr;
    if (bg) {
        // A length that is neither of the two leaves the background at its template size.
        if (toastObj.length == ToastLength::LENGTH_LONG)
            bg->sizeOffset = {w, 80.0f};
        else if (toastObj.length == ToastLength::LENGTH_SHORT)
            bg->sizeOffset = {w * 0.5f, 80.0f};
    }
    if (engine::Text* label = toastText.Get()) label->SetText(toastObj.text);

    // Offsets follow the toast's own size: with w = 1000 and h = 500, side is 200 and up is 200,
    // so TOP_LEFT gives (-200, 200). Without a RectTransform both are 0.
    const float side = w / 5.0f;
    const float up = 2.0f * h / 5.0f;
    glm::vec2 offset{0.0f, -up}; // BOTTOM, and any value outside the nine
    switch (toastObj.pos) {
        case ToastPos::CENTER:
            offset = {0.0f, 0.0f};
            break;
        case ToastPos::TOP:
            offset = {0.0f, up};
            break;
        case ToastPos::LEFT:
            offset = {-side, 0.0f};
            break;
        case ToastPos::RIGHT:
            offset = {side, 0.0f};
            break;
        case ToastPos::TOP_LEFT:
            offset = {-side, up};
            break;
        case ToastPos::TOP_RIGHT:
            offset = {side, up};
            break;
        case ToastPos::BOTTOM_LEFT:
            offset = {-side, -up};
            break;
        case ToastPos::BOTTOM_RIGHT:
            offset = {side, -up};
            break;
        default:
            break;
    }
    if (bg) bg->anchorOffset = offset;
    if (own) own->anchorOffset = offset;
    // Must come after the offsets are set, since the routine takes its start position from the
    // rect.
    StartRoutine(RiseAndFade(toastObj.duration, own));
}

// The parameters are taken by value so that they live in the coroutine's frame after Show has
// returned.
engine::Routine Toast::RiseAndFade(float d, engine::Ref<engine::RectTransform> r) {
    engine::RectTransform* rect = r.Get();
    if (!rect) {
        engine::World::Current().Destroy(GetGameObject());
        co_return;
    }
    // The group is added here, and both it and the rect are held by handle and looked up again on
    // each use, because either may disappear between frames.
    engine::Ref<engine::AlphaGroup> group = rect->GetGameObject()->AddComponent<engine::AlphaGroup>();
    const glm::vec2 start = rect->anchorOffset;
    const glm::vec2 mid = start + glm::vec2(0.0f, 100.0f);
    const glm::vec2 end = start + glm::vec2(0.0f, 200.0f);
    float elapsed = 0.0f;
    const float fadeTime = 0.3f;
    auto place = [&](glm::vec2 p) {
        if (engine::RectTransform* rt = r.Get()) rt->anchorOffset = p;
    };
    // With d = 2, one second in gives 1 / 2 of the first 100, an offset of 50. A duration of 0 or
    // less skips the loop, so d is never a zero divisor.
    while (elapsed < d) {
        place(start + (mid - start) * std::clamp(elapsed / d, 0.0f, 1.0f));
        elapsed += engine::Time::DeltaTime();
        co_await engine::NextFrame();
    }
    // The loop places before it adds the frame time, so it stops short of the middle; this closes
    // the gap before the fade starts.
    place(mid);
    elapsed = 0.0f;
    while (elapsed < fadeTime) {
        const float t = std::clamp(elapsed / fadeTime, 0.0f, 1.0f);
        // Opacity and height share t: after 0.15 s of the 0.3 s, alpha is 0.5 and the toast is 50
        // above mid.
        if (engine::AlphaGroup* g = group.Get()) g->alpha = 1.0f - t;
        place(mid + (end - mid) * t);
        elapsed += engine::Time::DeltaTime();
        co_await engine::NextFrame();
    }
    if (engine::AlphaGroup* g = group.Get()) g->alpha = 0.0f;
    place(end);
    engine::World::Current().Destroy(GetGameObject());
}

ENGINE_REFLECT(Toast) {
    Field("toastBg", &Toast::toastBg);
    Field("toastText", &Toast::toastText);
}
