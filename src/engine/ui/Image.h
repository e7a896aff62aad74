#pragma once
// Image: a coloured, optionally textured rectangle filling its RectTransform. Filled images
// show only fillAmount (0..1) of themselves, cut horizontally, vertically or radially (the
// cool-down masks). An image with pointerTarget is what the pointer hits.
#include "engine/core/Component.h"
#include "engine/core/EnumValues.h"

#include <glm/vec4.hpp>

#include <string>

namespace engine {

enum class ImageType { Simple = 0, Filled = 1 };
ENGINE_ENUM_VALUES(ImageType, Simple, Filled);
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };
ENGINE_ENUM_VALUES(FillMethod, Horizontal, Vertical, Radial360);

class Image : public Component {
    ENGINE_TYPE(Image, ::engine::Component)
public:
    // Shown fraction, always within 0..1 (values set outside are clamped).
    float FillAmount() const;
    void SetFillAmount(float amount);
    const glm::vec4& Color() const { return color; }
    void SetColor(const glm::vec4& c) { color = c; }

    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f}; // RGBA 0..1, multiplied by the texture
    std::string sprite;                      // image file under content/ ("" plain colour)
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1.0f;
    bool fillClockwise = true; // Radial360: the direction the fill grows in
    bool pointerTarget = true; // the pointer hits this image
};

} // namespace engine
