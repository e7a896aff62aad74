#pragma once
// Draws a frame with OpenGL 3.3 core (GLES 3 subset): lit, fogged meshes batched by mesh and
// texture into instanced draws, particles as glowing billboards, then the UI on top. Renders
// into its own framebuffer, so the frame can be read back the same way under any window
// system. Needs the Window's GL context current; main thread only.
#include "engine/core/Result.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Mesh;
class Material;
class ParticleSimulation;
class UIBatcher;

// A point light for one frame: position, colour times intensity, range.
struct PointLightDraw {
    glm::vec3 position{0.0f};
    glm::vec3 color{0.0f};
    float range = 1.0f;
};

// The one directional light, the ambient light, point lights, the fog and the sky of a scene.
struct SceneLighting {
    static constexpr int MAX_POINT_LIGHTS = 4;
    glm::vec3 ambient{0.35f};                    // added to every lit surface
    glm::vec3 lightDirection{0.3f, -1.0f, 0.4f}; // the way the light travels (world space)
    glm::vec3 lightColor{1.0f};                  // colour times intensity
    bool fog = false;
    glm::vec3 fogColor{0.05f, 0.06f, 0.1f};
    float fogStart = 10.0f; // world units: clear up to here...
    float fogEnd = 60.0f;   // ...fully fogged from here
    // The directional light casts shadows from opaque lit meshes (one map over the area ahead
    // of the camera, shadowMapSize x shadowMapSize texels).
    bool shadows = true;
    int shadowMapSize = 768;
    // Draw the night sky behind everything (else the clear colour shows).
    bool sky = false;
    // The nearest MAX_POINT_LIGHTS are used; the rest are dropped.
    std::vector<PointLightDraw> pointLights;
};

// One mesh to draw. Pointers live for the DrawScene call only.
struct MeshDraw {
    Mesh* mesh = nullptr;
    const Material* material = nullptr;
    glm::mat4 model{1.0f};
    // A skinned mesh's pose: its joints' matrices (at least as many as its skin has, at most
    // kMaxSkinJoints are used); without them it is drawn in its bind pose, batched like the rest.
    const glm::mat4* joints = nullptr;
    int jointCount = 0;
};

// Counters of the last frame.
struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int meshes = 0; // mesh draws submitted (before batching)
    int culled = 0; // of meshes, those outside the camera's view (not drawn, though they may cast shadows)
    int particles = 0;
    int shadowDrawCalls = 0; // of drawCalls, those that drew the shadow map
    int shadowCasters = 0;   // mesh draws in the shadow map
    bool shadowMapRedrawn = false; // the still casters were drawn again (else only moving ones)
    int pointLights = 0;     // point lights that lit the frame
};

class Renderer {
public:
    // Compiles the shaders; an error (the shader logs) when the GL context cannot run them.
    static Result<std::unique_ptr<Renderer>> Create();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Starts a frame of `size` physical pixels, cleared to `clearColor`; resets the counters.
    void BeginFrame(glm::ivec2 size, const glm::vec4& clearColor);
    // Draws meshes and particles seen by a camera (view and projection from Projection).
    void DrawScene(const glm::mat4& view, const glm::mat4& projection, const glm::vec3& cameraPosition,
                   const SceneLighting& lighting, const std::vector<MeshDraw>& meshes,
                   const std::vector<const ParticleSimulation*>& particles);
    // Clears the depth buffer only (a second camera on top).
    void ClearDepth();
    // Draws UI batches on top of everything, in pixels with the origin at the bottom-left.
    void DrawUI(const UIBatcher& batcher);
    // Copies the frame to the window's framebuffer (call before Window::Swap).
    void Present();

    // Reads the frame back as RGBA8, first row at the top; false before the first frame.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;

    const RenderStats& Stats() const { return m_stats; }
    glm::ivec2 FrameSize() const { return m_size; }

private:
    Renderer() = default;
    // Brings the moon's shadow map up to date for this frame and sets the matrix that looks it up.
    void DrawShadowMap(const glm::mat4& view, const glm::vec3& cameraPosition, const glm::vec3& toLight,
                       int requestedSize, glm::mat4& shadowMatrix);
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    RenderStats m_stats;
    glm::ivec2 m_size{0};
};

// Writes RGBA8 pixels (first row at the top) to a PNG file; an error when it cannot.
Result<void> WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

} // namespace engine
