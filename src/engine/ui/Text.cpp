/*
 * Registers the label's public fields for reflection under their member names, so renaming a key
 * changes the name they are known by.
 */
#include "engine/ui/Text.h"

#include "engine/core/Reflect.h"

ENGINE_REFLECT(engine::Text) {
    Field("text", &engine::Text::text);
    Field("fontSize", &engine::Text::fontSize);
    Field("color", &engine::Text::color);
    Field("alignment", &engine::Text::alignment);
    Field("wrap", &engine::Text::wrap);
    Field("shrinkToFit", &engine::Text::shrinkToFit);
}
