#pragma once
// Text: a label drawn inside its RectTransform (UTF-8, Chinese included).
#include "engine/core/Component.h"
#include "engine/core/EnumValues.h"

#include <glm/glm.hpp>

#include <string>

namespace engine {

enum class TextAlign {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8
};
ENGINE_ENUM_VALUES(TextAlign, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
                   LowerCenter, LowerRight);

class Text : public Component {
    ENGINE_TYPE(Text, ::engine::Component)
public:
    const std::string& GetText() const { return text; }
    void SetText(std::string t) { text = std::move(t); }

    std::string text;
    int fontSize = 32;
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    TextAlign alignment = TextAlign::MiddleCenter;
    bool wrap = true;
    // One line that shrinks (never below 4 px) until it fits the rectangle: a long number in
    // a narrow bar stays one line.
    bool shrinkToFit = false;
};

} // namespace engine
