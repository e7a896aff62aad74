#pragma once
// What a message dialog shows: title, content, buttons and the callbacks of its moments.
#include "engine/core/EnumValues.h"

#include <cstdint>
#include <functional>
#include <string>

// Dialog size; the scale factor is the value x 0.5.
enum class Scale : int32_t { Small = 1, Middle = 2, Big = 3 };
ENGINE_ENUM_VALUES(Scale, Small, Middle, Big);

class HUDMessage {
public:
    HUDMessage() = default;
    // Title and content given, everything else as by default.
    HUDMessage(std::string _title, std::string _content) : Title(std::move(_title)), Content(std::move(_content)) {}

    // Identifier; the dialog does not read it.
    int32_t ID = 101;
    // Title text; also the key under which the dialog is remembered for reuse.
    std::string Title = "提示";
    std::string Content = "提示内容";
    // Close, confirm and cancel buttons shown; without them the dialog closes itself after 1.5 s.
    bool BtnShow = false;
    // The close button is pressable.
    bool CloseBtnEnable = false;
    // The dialog may close; CloseWnd does nothing while false.
    bool CloseEnable = true;
    std::string ConfirmText = "确认";
    std::string CancelText = "取消";
    // Run when the dialog has been shown / confirm pressed / cancel pressed / the dialog gone.
    std::function<void()> ShowAction;
    std::function<void()> ConfirmAction;
    std::function<void()> CancelAction;
    std::function<void()> HideAction;
    ::Scale Scale = ::Scale::Middle;
    // Shows the video icon on the confirm button.
    bool confirmVideo = false;
};
