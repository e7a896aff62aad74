#pragma once
// Camera: draws the scene from its object's position along its +Z (perspective), and maps
// between world and screen. Cameras draw in increasing depth. Main thread only.
#include "engine/core/Component.h"
#include "engine/core/EnumValues.h"

#include <glm/glm.hpp>

namespace engine {

// What a camera clears before drawing.
// Skybox: the night sky (a gradient from the fog colour, stars, the moon against the light).
enum class CameraClearFlags { SolidColor = 0, DepthOnly = 1, Nothing = 2, Skybox = 3 };
ENGINE_ENUM_VALUES(CameraClearFlags, SolidColor, DepthOnly, Nothing, Skybox);

class Camera : public Component {
    ENGINE_TYPE(Camera, ::engine::Component)
public:
    // The camera tagged "MainCamera", else the first live camera; nullptr when there is none.
    static Camera* Main();

    // The vertical field of view as set (degrees).
    float FieldOfView() const { return fieldOfView; }
    void SetFieldOfView(float degrees) { fieldOfView = degrees; }
    // The least horizontal field of view (degrees; 0: none): on a narrow (portrait) screen the
    // vertical field of view widens so the view is never narrower than this.
    float MinHorizontalFieldOfView() const { return minHorizontalFieldOfView; }
    void SetMinHorizontalFieldOfView(float degrees) { minHorizontalFieldOfView = degrees; }
    // The vertical field of view drawn on a screen of width / height `aspect` (degrees).
    float VerticalFieldOfView(float aspect) const;
    float NearClipPlane() const { return nearClipPlane; }
    float FarClipPlane() const { return farClipPlane; }
    const glm::vec4& BackgroundColor() const { return backgroundColor; }
    void SetBackgroundColor(const glm::vec4& color) { backgroundColor = color; }
    CameraClearFlags ClearFlags() const { return clearFlags; }
    float Depth() const { return depth; }
    // Layers drawn (bit i: layer i).
    int CullingMask() const { return cullingMask; }

    // Screen position in pixels (bottom-left origin) of a world point; z is its distance in
    // front of the camera (negative behind it).
    glm::vec3 ProjectToScreen(const glm::vec3& world) const;
    // The ray from the camera through a screen position (pixels, bottom-left origin).
    void RayThroughScreenPoint(glm::vec2 screen, glm::vec3& origin, glm::vec3& direction) const;
    // View and projection matrices for a screen of `size` pixels.
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix(glm::vec2 size) const;

private:
    float fieldOfView = 60.0f;              // vertical, degrees
    float minHorizontalFieldOfView = 60.0f; // degrees
    float nearClipPlane = 0.1f;             // world units
    float farClipPlane = 500.0f;            // world units
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    glm::vec4 backgroundColor{0.03f, 0.04f, 0.08f, 1.0f};
    float depth = 0.0f;
    int cullingMask = -1;
};

} // namespace engine
