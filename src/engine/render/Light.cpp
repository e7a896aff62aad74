/*
 * Registers the light's colour and intensity and the ambient and fog settings with the reflection
 * system, each under the name of its member; nothing is computed here.
 */
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"

#include "engine/core/Reflect.h"

ENGINE_REFLECT(engine::Light) {
    Field("color", &engine::Light::color);
    Field("intensity", &engine::Light::intensity);
}

ENGINE_REFLECT(engine::RenderSettings) {
    Field("ambientColor", &engine::RenderSettings::ambientColor);
    Field("fog", &engine::RenderSettings::fog);
    Field("fogColor", &engine::RenderSettings::fogColor);
    Field("fogStartDistance", &engine::RenderSettings::fogStartDistance);
    Field("fogEndDistance", &engine::RenderSettings::fogEndDistance);
}
