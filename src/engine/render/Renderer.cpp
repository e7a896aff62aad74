/*
 * Draws scenes and UI with OpenGL into a framebuffer of its own, which is then copied to the
 * window or read back as an image. A frame starts with BeginFrame, which sets the size that later
 * steps use and resets the counters. Then come one DrawScene per camera, DrawUI on top, and
 * Present or ReadPixels. Within a scene the order is shadow map, opaque meshes, sky, transparent
 * meshes, particles, and each stage depends on the depth or blend state left by the one before.
 * The GL context must be current from Create until the destructor has run.
 */
#include "engine/render/Renderer.h"

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSimulation.h"
#include "engine/render/Texture.h"
#include "engine/render/UIBatcher.h"
#include "engine/render/detail/GL.h"
#include "engine/render/detail/InstanceData.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <tuple>

namespace engine {

namespace {

#ifdef __ANDROID__
// Compile puts this in front of each shader body, so the bodies carry no version line and must be
// valid in both dialects. GLSL ES has no default float precision in fragment shaders, hence the
// second line.
const char* const kHeader = "#version 300 es\nprecision highp float;\n";
#else
const char* const kHeader = "#version 330 core\n";
#endif

// Locations 3 to 8 come from the instance buffer, with the model matrix passed as four columns.
// Normals use the inverse transpose so they stay perpendicular to the surface under uneven
// scaling. In the light loop, w / inv equals distance / range: a light of range 10 at distance 5
// gives 0.5, squared to 0.25. A surface facing away still gets 0.3 of that, so the falloff wraps
// around objects.
const char* const kSceneVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aM0;
layout(location = 4) in vec4 aM1;
layout(location = 5) in vec4 aM2;
layout(location = 6) in vec4 aM3;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec2 aParams; // glow, tiling
layout(location = 9) in vec4 aVertexColor;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform vec4 uPointPos[4];   // position, 1 / range
uniform vec3 uPointColor[4];
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec2 vParams;
out vec4 vShadow;
out vec3 vPoint;
void main() {
    mat4 m = mat4(aM0, aM1, aM2, aM3);
    vec4 w = m * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = transpose(inverse(mat3(m))) * aNormal;
    vUV = aUV;
    vColor = aColor * aVertexColor;
    vParams = aParams;
    // pushed out along the normal a little, so lit faces do not shadow themselves
    vec3 n = normalize(vNormal);
    vShadow = uShadowMatrix * vec4(w.xyz + n * 0.06, 1.0);
    // The nearest point light is lit per pixel (its pool shows on the ground and walls, whose
    // vertices are far apart); the next three per vertex: per pixel they would cost llvmpipe
    // (and a phone's GPU) more than the rest of the lighting together. A fixed count (unused
    // ones are black), so the loop unrolls.
    vPoint = vec3(0.0);
    for (int i = 1; i < 4; ++i) {
        vec3 d = uPointPos[i].xyz - w.xyz;
        float inv = inversesqrt(max(dot(d, d), 1e-6));
        float att = clamp(1.0 - uPointPos[i].w / inv, 0.0, 1.0);
        vPoint += uPointColor[i] * (att * att) * (0.3 + 0.7 * max(dot(n, d) * inv, 0.0));
    }
    gl_Position = uViewProj * w;
}
)";

// A tiling above zero replaces the mesh's UVs with world coordinates along the dominant axis of
// the normal; at a tiling of 2, a wall 4 units long shows the texture twice. Points outside the
// shadow map count as lit. Fog runs from 1 at its start to 0 at its end: with 10 and 50, a point
// 30 away keeps half its colour. Glow is added after the fog and falls no lower than 0.4 of its
// strength. Unlit surfaces skip the light but not the fog.
const char* const kSceneFS = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec2 vParams;
in vec4 vShadow;
in vec3 vPoint;
uniform vec4 uNearPos;   // the nearest point light: position, 1 / range
uniform vec3 uNearColor;
uniform sampler2D uTex;
uniform highp sampler2DShadow uShadowMap;
uniform float uShadowOn;
uniform vec3 uAmbient;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uCamera;
uniform vec3 uFogColor;
uniform vec3 uFog; // start, end, on
uniform float uUnlit;
out vec4 oColor;
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec2 uv = vUV;
    if (vParams.y > 0.0) {
        // the texture laid along the surface in world units (scaled boxes keep their texel size)
        vec3 a = abs(n);
        uv = (a.y >= a.x && a.y >= a.z ? vWorld.xz : (a.x >= a.z ? vWorld.zy : vWorld.xy)) / vParams.y;
    }
    vec4 base = texture(uTex, uv) * vColor;
    float lit = 1.0;
    if (uShadowOn > 0.5) {
        vec3 sc = vShadow.xyz / vShadow.w;
        if (sc.x > 0.0 && sc.x < 1.0 && sc.y > 0.0 && sc.y < 1.0 && sc.z < 1.0) {
            lit = texture(uShadowMap, sc); // the compare is filtered 2 x 2 by GL
        }
    }
    // moonlight (where the moon sees the surface), ambient, point lights
    vec3 light = uAmbient + uLightColor * max(dot(n, uToLight), 0.0) * lit;
    {
        vec3 d = uNearPos.xyz - vWorld;
        float inv = inversesqrt(max(dot(d, d), 1e-6));
        float att = clamp(1.0 - uNearPos.w / inv, 0.0, 1.0);
        light += vPoint + uNearColor * (att * att) * (0.3 + 0.7 * max(dot(n, d) * inv, 0.0));
    }
    vec3 shaded = mix(base.rgb * light, base.rgb, uUnlit);
    float f = 1.0;
    if (uFog.z > 0.5) {
        float d = distance(vWorld, uCamera);
        f = clamp((uFog.y - d) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    }
    vec3 color = mix(uFogColor, shaded, f);
    // Glowing things read through the fog from further away than lit ones.
    color += base.rgb * vParams.x * mix(0.4, 1.0, f);
    oColor = vec4(color, base.a);
}
)";

// Uses the same locations for position and matrix as the scene shader, so the vertex setup that
// Mesh::Bind makes serves both passes.
const char* const kShadowVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 aM0;
layout(location = 4) in vec4 aM1;
layout(location = 5) in vec4 aM2;
layout(location = 6) in vec4 aM3;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * (mat4(aM0, aM1, aM2, aM3) * vec4(aPos, 1.0));
}
)";

// The shadow framebuffer has no colour attachment, so this output is discarded and the depth alone
// is kept.
const char* const kShadowFS = R"(
out vec4 oColor;
void main() {
    oColor = vec4(1.0);
}
)";

// A full-screen triangle at the far plane: only where no mesh was drawn.
const char* const kSkyVS = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The view direction is found by unprojecting the pixel on the near and the far plane and taking
// the difference. About one grid cell in ten holds a star, since the hash must exceed 0.9; a hash
// of 0.95 gives half brightness. The disc is full within about 2.3 degrees of the light's
// direction and gone at about 2.8, with a wide soft halo around it.
const char* const kSkyFS = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uToLight;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uMoon;
out vec4 oColor;
float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 d = normalize(b.xyz / b.w - a.xyz / a.w);
    float h = clamp(d.y, -1.0, 1.0);
    vec3 col = mix(uHorizon, uZenith, smoothstep(0.0, 0.55, h));
    if (h > 0.03) {
        // stars: one chance per cell of a grid laid over the sky dome (a plane projection, no
        // trigonometry per pixel), fading into the horizon haze
        vec2 g = d.xz / (h + 0.25) * 28.0;
        vec2 cell = floor(g);
        float r = hash(cell);
        if (r > 0.9) {
            vec2 at = vec2(fract(r * 17.0), fract(r * 131.0)) * 0.7 + 0.15;
            float s = smoothstep(0.16, 0.0, length(fract(g) - at)) * (r - 0.9) * 10.0;
            col += vec3(0.75, 0.8, 1.0) * s * smoothstep(0.03, 0.3, h);
        }
    }
    float m = dot(d, uToLight);
    col += uMoon * (smoothstep(0.9988, 0.9992, m) + 0.35 * pow(max(m, 0.0), 48.0));
    oColor = vec4(col, 1.0);
}
)";

// Positions are already in world space because DrawScene builds the billboards on the CPU, so
// there is no model matrix.
const char* const kParticleVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// UVs run from -1 to 1, so their length is the distance from the centre. Alpha is 1 there, about
// 0.35 halfway out and 0 from the rim on, which makes the square look round.
const char* const kParticleFS = R"(
in vec2 vUV;
in vec4 vColor;
out vec4 oColor;
void main() {
    float r = length(vUV);
    float a = pow(max(0.0, 1.0 - r), 1.5);
    oColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// Converts framebuffer pixels, with y upwards from the bottom, to clip space: in a frame 1280
// wide, x 960 becomes 0.5.
const char* const kUIVS = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kUIFS = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() {
    oColor = texture(uTex, vUV) * vColor;
}
)";

// Returns 0 on failure, after appending the compiler's log to the error. Appending lets Create
// gather the messages of several shaders into one report.
GLuint Compile(GLenum type, const char* body, std::string& error) {
    const GLuint shader = glCreateShader(type);
    // GL joins the two strings, and the version line must come before any other code, so the
    // header goes first.
    const char* parts[2] = {kHeader, body};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        error += log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Both stages are compiled before either is tested, so a single run reports errors in both.
// Returns 0 if compiling or linking fails.
GLuint Link(const char* vs, const char* fs, std::string& error) {
    const GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    const GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
    if (!v || !f) return 0;
    const GLuint program = glCreateProgram();
    glAttachShader(program, v);
    glAttachShader(program, f);
    glLinkProgram(program);
    // Deleting an attached shader merely marks it; GL frees it together with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        error += log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// The layout is described to GL through offsetof in Create, and the attribute order must match the
// particle shader's locations. A new or retyped field needs changes in all three places.
struct ParticleVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;
};

} // namespace

// Texels of the moon's shadow map: about 6 cm each over the area around the player.
constexpr int kShadowSize = 1024;
// Half the side of the square that the shadow map covers, in world units: 60 / 1024 gives about
// 0.0586 units per texel. A larger radius reaches further but makes shadow edges coarser unless
// the map grows as well.
constexpr float kShadowRadius = 30.0f;

// Owns the GL objects, where 0 means not created. The vectors are scratch space that keeps its
// capacity between calls.
struct Renderer::Impl {
    GLuint sceneProgram = 0, particleProgram = 0, uiProgram = 0, shadowProgram = 0, skyProgram = 0;
    GLuint shadowFbo = 0, shadowTex = 0, skyVao = 0;
    // Created by the first BeginFrame, when the size is known, and not in Create.
    GLuint fbo = 0, colorRb = 0, depthRb = 0;
    glm::ivec2 fboSize{0};
    // One buffer for all instanced draws. It is refilled before each of them, so its contents
    // belong to the current draw alone.
    GLuint instanceBuffer = 0;
    GLuint particleVao = 0, particleVbo = 0;
    GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
    // Turns false for good once the context proves to have no window framebuffer, so later frames
    // skip the attempt.
    bool presentable = true;
    // Set by the first BeginFrame. Until then ReadPixels has nothing to read and fails.
    bool framed = false;
    std::vector<detail::InstanceData> instances;
    std::vector<ParticleVertex> particleVertices;

    // Borrowed pointers: the matrix lies in the caller's list of draws, and the texture is held by
    // its material or by the shared white one. Items are good for one DrawScene call; the lists
    // are cleared when the next begins.
    struct Item {
        Mesh* mesh;
        Texture* texture;
        const Material* material;
        const glm::mat4* model;
        float depth;
    };
    std::vector<Item> opaque, transparent, casters;

    // Looks the name up on each call. A uniform that the linker dropped as unused gives -1, which
    // GL silently ignores when it is set.
    GLint Uniform(GLuint program, const char* name) const { return glGetUniformLocation(program, name); }

    // Keeps the storage while the size stays the same and replaces it otherwise, which loses the
    // old picture. The caller must bind the framebuffer itself, because the early return leaves
    // the binding alone.
    void EnsureFramebuffer(glm::ivec2 size) {
        if (fbo && fboSize == size) return;
        if (!fbo) {
            glGenFramebuffers(1, &fbo);
            glGenRenderbuffers(1, &colorRb);
            glGenRenderbuffers(1, &depthRb);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, colorRb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
        glBindRenderbuffer(GL_RENDERBUFFER, depthRb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb);
        fboSize = size;
    }
};

std::unique_ptr<Renderer> Renderer::Create(std::string* error) {
    // If a shader fails below, returning null destroys this half-built object. The destructor can
    // handle that, as GL ignores names that are 0.
    std::unique_ptr<Renderer> self(new Renderer());
    self->m_impl = std::make_unique<Impl>();
    Impl& impl = *self->m_impl;
    std::string log;
    impl.sceneProgram = Link(kSceneVS, kSceneFS, log);
    impl.particleProgram = Link(kParticleVS, kParticleFS, log);
    impl.uiProgram = Link(kUIVS, kUIFS, log);
    impl.shadowProgram = Link(kShadowVS, kShadowFS, log);
    impl.skyProgram = Link(kSkyVS, kSkyFS, log);
    // Tested after all five programs were tried, so the log covers each one that failed.
    if (!impl.sceneProgram || !impl.particleProgram || !impl.uiProgram || !impl.shadowProgram || !impl.skyProgram) {
        if (error) *error = "shaders do not build: " + log;
        return nullptr;
    }
    glGenBuffers(1, &impl.instanceBuffer);

    // The moon's shadow map: depth only, compared in the lookup (filtered 2 x 2 by GL).
    glGenTextures(1, &impl.shadowTex);
    glBindTexture(GL_TEXTURE_2D, impl.shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Linear filtering is what lets GL blend the comparison results of neighbouring texels. The
    // texture has no mipmaps, so a mipmapping filter would make it incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a lookup returns how much of the sample is lit instead of the stored
    // depth. LEQUAL gives 1 where the point is no further from the light than the nearest surface
    // recorded.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &impl.shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, impl.shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, impl.shadowTex, 0);
    // Nothing but depth is attached, so drawing to and reading from a colour buffer are both
    // switched off.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Stays empty, since the sky shader derives its corners from the vertex number. A core profile
    // still needs a vertex array bound for the draw.
    glGenVertexArrays(1, &impl.skyVao);

    glGenVertexArrays(1, &impl.particleVao);
    glGenBuffers(1, &impl.particleVbo);
    // The vertex array records the attribute formats and the buffer bound while they are set.
    // DrawScene later binds that buffer just to upload new data.
    glBindVertexArray(impl.particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, impl.particleVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                          reinterpret_cast<void*>(offsetof(ParticleVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                          reinterpret_cast<void*>(offsetof(ParticleVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                          reinterpret_cast<void*>(offsetof(ParticleVertex, color)));

    glGenVertexArrays(1, &impl.uiVao);
    glGenBuffers(1, &impl.uiVbo);
    glGenBuffers(1, &impl.uiIbo);
    glBindVertexArray(impl.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, impl.uiVbo);
    // The index buffer binding is part of the vertex array's state, so this must come after the
    // array is bound. DrawUI then gets the buffer back with the array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, impl.uiIbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                          reinterpret_cast<void*>(offsetof(UIVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex), reinterpret_cast<void*>(offsetof(UIVertex, uv)));
    glEnableVertexAttribArray(2);
    // Colours are stored as bytes, and GL_TRUE scales them so that 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UIVertex),
                          reinterpret_cast<void*>(offsetof(UIVertex, color)));
    // Unbound so that a later index buffer binding cannot change the UI's vertex array.
    glBindVertexArray(0);
    return self;
}

// Needs the context the objects were created in to be current still. Names left at 0 by a failed
// Create are skipped by GL.
Renderer::~Renderer() {
    if (!m_impl) return;
    Impl& impl = *m_impl;
    glDeleteProgram(impl.sceneProgram);
    glDeleteProgram(impl.particleProgram);
    glDeleteProgram(impl.uiProgram);
    glDeleteProgram(impl.shadowProgram);
    glDeleteProgram(impl.skyProgram);
    glDeleteFramebuffers(1, &impl.shadowFbo);
    glDeleteTextures(1, &impl.shadowTex);
    glDeleteVertexArrays(1, &impl.skyVao);
    glDeleteBuffers(1, &impl.instanceBuffer);
    glDeleteVertexArrays(1, &impl.particleVao);
    glDeleteBuffers(1, &impl.particleVbo);
    glDeleteVertexArrays(1, &impl.uiVao);
    glDeleteBuffers(1, &impl.uiVbo);
    glDeleteBuffers(1, &impl.uiIbo);
    if (impl.fbo) {
        glDeleteFramebuffers(1, &impl.fbo);
        glDeleteRenderbuffers(1, &impl.colorRb);
        glDeleteRenderbuffers(1, &impl.depthRb);
    }
}

void Renderer::BeginFrame(glm::ivec2 size, const glm::vec4& clearColor) {
    // A size of zero, as a minimised window may report, is raised to 1 x 1 so that the storage and
    // the viewport stay valid.
    m_size = glm::max(size, glm::ivec2(1));
    m_stats = {};
    m_impl->EnsureFramebuffer(m_size);
    m_impl->framed = true;
    glBindFramebuffer(GL_FRAMEBUFFER, m_impl->fbo);
    glViewport(0, 0, m_size.x, m_size.y);
    // glClear respects the depth mask: with writes off, the old depth would survive the clear.
    glDepthMask(GL_TRUE);
    glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Used between cameras. The colour stays, so the next scene is drawn over the picture so far. It
// acts on the framebuffer that BeginFrame bound.
void Renderer::ClearDepth() {
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
}

// Draws one camera's view into the current frame. It can be called several times per frame; the
// counters add up, and neither colour nor depth is cleared here.
void Renderer::DrawScene(const glm::mat4& view, const glm::mat4& projection, const glm::vec3& cameraPosition,
                         const SceneLighting& lighting, const std::vector<MeshDraw>& meshes,
                         const std::vector<const ParticleSimulation*>& particles) {
    Impl& impl = *m_impl;
    const glm::mat4 viewProj = projection * view;

    impl.opaque.clear();
    impl.transparent.clear();
    for (const MeshDraw& draw : meshes) {
        // Draws without a mesh, a material or indices are dropped here, so the later stages can
        // use the pointers unchecked.
        if (!draw.mesh || !draw.material || draw.mesh->IndexCount() == 0) continue;
        // White leaves the colour unchanged when multiplied, so the shader needs no case for
        // materials without a texture.
        Texture* texture = draw.material->MainTexture() ? draw.material->MainTexture().get() : Texture::White().get();
        // The fourth column of the matrix is the object's position. Its distance from the camera
        // orders the transparent items; an alpha of 0.999 or more counts as opaque.
        const glm::vec3 at(draw.model[3]);
        Impl::Item item{draw.mesh, texture, draw.material, &draw.model, glm::distance(at, cameraPosition)};
        (draw.material->Color().a < 0.999f ? impl.transparent : impl.opaque).push_back(item);
        ++m_stats.meshes;
    }
    // Same mesh, texture and shading: one instanced draw (colour and glow travel per instance).
    auto key = [](const Impl::Item& i) { return std::make_tuple(i.mesh, i.texture, i.material->Unlit()); };
    std::sort(impl.opaque.begin(), impl.opaque.end(),
              [&](const Impl::Item& a, const Impl::Item& b) { return key(a) < key(b); });
    // Furthest first, because blending needs what lies behind to be drawn already.
    std::sort(impl.transparent.begin(), impl.transparent.end(),
              [](const Impl::Item& a, const Impl::Item& b) { return a.depth > b.depth; });

    // Uploads the items from first up to but not including last, which must hold at least one,
    // since its mesh is the one bound. Negative glow and tiling are raised to 0.
    auto fillInstances = [&](const std::vector<Impl::Item>& items, size_t first, size_t last) {
        impl.instances.clear();
        for (size_t i = first; i < last; ++i) {
            detail::InstanceData d;
            d.model = *items[i].model;
            d.color = items[i].material->Color() * items[i].mesh->Data().baseColor;
            d.glow = std::max(0.0f, items[i].material->GetFloat(Material::GLOW_INTENSITY));
            d.tiling = std::max(0.0f, items[i].material->GetFloat(Material::TILING));
            impl.instances.push_back(d);
        }
        glBindBuffer(GL_ARRAY_BUFFER, impl.instanceBuffer);
        // Allocating the storage anew each time lets the driver keep the old data for draws still
        // in progress rather than wait for them.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(impl.instances.size() * sizeof(detail::InstanceData)),
                     impl.instances.data(), GL_STREAM_DRAW);
        items[first].mesh->Bind(impl.instanceBuffer);
    };
    // Calls fn once per stretch of equal keys: for keys A, A, B it passes (0, 2) and then (2, 3).
    // This works because the list was sorted by the same key. The shadow and colour passes both
    // use it.
    auto forEachRun = [&](const auto& fn) {
        for (size_t first = 0; first < impl.opaque.size();) {
            size_t last = first + 1;
            while (last < impl.opaque.size() && key(impl.opaque[last]) == key(impl.opaque[first])) ++last;
            fn(first, last);
            first = last;
        }
    };

    // The shaders want the direction towards the light. A zero vector cannot be normalised, so it
    // is replaced by a light shining straight down.
    const glm::vec3 toLight =
        -glm::normalize(glm::length(lighting.lightDirection) > 0 ? lighting.lightDirection : glm::vec3(0, -1, 0));
    // A black light casts no visible shadow, so the whole pass is saved. The matrix then stays
    // zero, and uShadowOn keeps the shader from using it.
    const bool shadows = lighting.shadows && glm::length(lighting.lightColor) > 0.001f;
    glm::mat4 shadowMatrix(0.0f);
    glEnable(GL_DEPTH_TEST);
    // LEQUAL matters for the sky: it is drawn at depth 1, the same value the clear leaves, and
    // LESS would reject it everywhere.
    glDepthFunc(GL_LEQUAL);
    if (shadows) {
        // An orthographic view from the moon over the area around the camera, moved in whole
        // texels so the shadow edges do not crawl as the player walks.
        const glm::vec3 dir = -toLight;
        // lookAt breaks down when the up vector is parallel to the view, so a nearly vertical
        // light uses the z axis instead.
        const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        glm::mat4 lightView = glm::lookAt(glm::vec3(0.0f), dir, up);
        glm::vec4 centre = lightView * glm::vec4(cameraPosition, 1.0f);
        const float texel = 2.0f * kShadowRadius / float(kShadowSize);
        // With texels of about 0.0586, a centre at x 1.0 moves to 17 texels, or about 0.996. Until
        // the camera crosses a texel border the map keeps the same grid. Depth needs no such step,
        // as it does not move the edges.
        centre.x = std::floor(centre.x / texel) * texel;
        centre.y = std::floor(centre.y / texel) * texel;
        // The light view looks along negative z, so distances are -z. The range reaches 80 units
        // to both sides of the camera: with a centre at z -20 it runs from -60 to 100. Casters
        // beyond it are clipped.
        const glm::mat4 lightProj =
            glm::ortho(centre.x - kShadowRadius, centre.x + kShadowRadius, centre.y - kShadowRadius,
                       centre.y + kShadowRadius, -centre.z - 80.0f, -centre.z + 80.0f);
        const glm::mat4 lightViewProj = lightProj * lightView;
        // Turns clip coordinates from -1 to 1 into texture coordinates and depth from 0 to 1. The
        // product applies from right to left, so the halving comes before the shift by 0.5.
        shadowMatrix = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f)) *
                       lightViewProj;

        // Remembers the frame's framebuffer, which is bound again after the pass together with the
        // viewport.
        GLint previousFbo = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, impl.shadowFbo);
        glViewport(0, 0, kShadowSize, kShadowSize);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glDisable(GL_BLEND);
        // With culling off, thin or one-sided meshes cast a shadow whichever way they face.
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depths a little away from the light. Together with the normal offset
        // in the scene shader, this keeps surfaces from shadowing themselves.
        glPolygonOffset(2.0f, 4.0f);
        glUseProgram(impl.shadowProgram);
        glUniformMatrix4fv(impl.Uniform(impl.shadowProgram, "uLightViewProj"), 1, GL_FALSE,
                           glm::value_ptr(lightViewProj));
        // Just the opaque list is walked, so transparent meshes cast no shadow. The returns inside
        // leave the current run and go on to the next.
        forEachRun([&](size_t first, size_t last) {
            if (impl.opaque[first].material->Unlit()) return; // markers and effects cast no shadow
            // nor do surfaces that nothing stands under (the ground): their map pixels are wasted
            impl.casters.clear();
            // A material that does not set the value casts a shadow; one that sets it to 0 or less
            // does not. The materials within a run can differ in this, so each item is tested.
            for (size_t i = first; i < last; ++i)
                if (!impl.opaque[i].material->HasFloat(Material::CAST_SHADOWS) ||
                    impl.opaque[i].material->GetFloat(Material::CAST_SHADOWS) > 0.0f)
                    impl.casters.push_back(impl.opaque[i]);
            if (impl.casters.empty()) return;
            // The casters are a filtered copy of the run, so they share one mesh and are counted
            // from 0 again.
            fillInstances(impl.casters, 0, impl.casters.size());
            glDrawElementsInstanced(GL_TRIANGLES, impl.casters[0].mesh->IndexCount(), GL_UNSIGNED_INT, nullptr,
                                    GLsizei(impl.casters.size()));
            ++m_stats.drawCalls;
            ++m_stats.shadowDrawCalls;
            // Triangles of this pass are not added to the counters, while its draw calls are.
            m_stats.shadowCasters += int(impl.casters.size());
        });
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previousFbo));
        glViewport(0, 0, m_size.x, m_size.y);
    }

    const GLuint program = impl.sceneProgram;
    glUseProgram(program);
    glUniformMatrix4fv(impl.Uniform(program, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(impl.Uniform(program, "uShadowMatrix"), 1, GL_FALSE, glm::value_ptr(shadowMatrix));
    glUniform1f(impl.Uniform(program, "uShadowOn"), shadows ? 1.0f : 0.0f);
    glUniform3fv(impl.Uniform(program, "uAmbient"), 1, glm::value_ptr(lighting.ambient));
    glUniform3fv(impl.Uniform(program, "uToLight"), 1, glm::value_ptr(toLight));
    glUniform3fv(impl.Uniform(program, "uLightColor"), 1, glm::value_ptr(lighting.lightColor));
    glUniform3fv(impl.Uniform(program, "uCamera"), 1, glm::value_ptr(cameraPosition));
    glUniform3fv(impl.Uniform(program, "uFogColor"), 1, glm::value_ptr(lighting.fogColor));
    glUniform3f(impl.Uniform(program, "uFog"), lighting.fogStart, lighting.fogEnd, lighting.fog ? 1.0f : 0.0f);
    // These are texture unit numbers, not texture names; the matching textures are bound to units
    // 0 and 1.
    glUniform1i(impl.Uniform(program, "uTex"), 0);
    glUniform1i(impl.Uniform(program, "uShadowMap"), 1);
    {
        // Extra lights are cut off, so the caller has to put the most important ones first.
        const int count = std::min(int(lighting.pointLights.size()), SceneLighting::MAX_POINT_LIGHTS);
        glm::vec4 positions[SceneLighting::MAX_POINT_LIGHTS];
        glm::vec3 colors[SceneLighting::MAX_POINT_LIGHTS];
        for (int i = 0; i < SceneLighting::MAX_POINT_LIGHTS; ++i) {
            positions[i] = glm::vec4(0.0f, -1e4f, 0.0f, 1.0f); // unused: black and far away
            colors[i] = glm::vec3(0.0f);
        }
        for (int i = 0; i < count; ++i) {
            const PointLightDraw& p = lighting.pointLights[size_t(i)];
            // Stores the reciprocal of the range, which spares the shaders a division. The lower
            // limit of 0.01 keeps a zero range from dividing by zero.
            positions[i] = glm::vec4(p.position, 1.0f / std::max(0.01f, p.range));
            colors[i] = p.color;
        }
        glUniform4fv(impl.Uniform(program, "uPointPos"), SceneLighting::MAX_POINT_LIGHTS, glm::value_ptr(positions[0]));
        // Entry 0 goes to the fragment shader on its own, to be lit per pixel. It is also part of
        // the array, but the vertex shader starts its loop at 1, so the light is not counted
        // twice.
        glUniform4fv(impl.Uniform(program, "uNearPos"), 1, glm::value_ptr(positions[0]));
        glUniform3fv(impl.Uniform(program, "uNearColor"), 1, glm::value_ptr(colors[0]));
        glUniform3fv(impl.Uniform(program, "uPointColor"), SceneLighting::MAX_POINT_LIGHTS, glm::value_ptr(colors[0]));
        m_stats.pointLights = count;
    }
    // Looked up once here because drawRun sets it for every run.
    const GLint unlitLoc = impl.Uniform(program, "uUnlit");
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, impl.shadowTex);
    // Unit 0 is left active so that the texture binds in drawRun reach uTex and do not replace the
    // shadow map.
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The view mirrors GL's handedness (objects face +Z), so front faces wind clockwise on screen.
    glFrontFace(GL_CW);

    // The first item stands for the whole run, which must share mesh, texture and shading. A mesh
    // of 36 indices with 5 instances counts as one draw call and 60 triangles.
    auto drawRun = [&](const std::vector<Impl::Item>& items, size_t first, size_t last) {
        const Impl::Item& head = items[first];
        glBindTexture(GL_TEXTURE_2D, head.texture->GLHandle());
        glUniform1f(unlitLoc, head.material->Unlit() ? 1.0f : 0.0f);
        fillInstances(items, first, last);
        glDrawElementsInstanced(GL_TRIANGLES, head.mesh->IndexCount(), GL_UNSIGNED_INT, nullptr, GLsizei(last - first));
        ++m_stats.drawCalls;
        m_stats.triangles += head.mesh->IndexCount() / 3 * int(last - first);
    };

    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // Opaque meshes come first and write depth, so the sky and everything blended later are hidden
    // behind them.
    forEachRun([&](size_t first, size_t last) { drawRun(impl.opaque, first, last); });

    if (lighting.sky) {
        // Behind everything drawn so far: only the pixels still at the far plane.
        glDepthMask(GL_FALSE);
        glUseProgram(impl.skyProgram);
        const glm::mat4 inv = glm::inverse(viewProj);
        glUniformMatrix4fv(impl.Uniform(impl.skyProgram, "uInvViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
        glUniform3fv(impl.Uniform(impl.skyProgram, "uToLight"), 1, glm::value_ptr(toLight));
        glUniform3fv(impl.Uniform(impl.skyProgram, "uHorizon"), 1, glm::value_ptr(lighting.fogColor));
        // The zenith is a darker fog colour with a trace of blue, and the horizon is the fog
        // colour itself, so distant fogged meshes merge into the sky.
        const glm::vec3 zenith = lighting.fogColor * 0.3f + glm::vec3(0.0f, 0.0f, 0.01f);
        glUniform3fv(impl.Uniform(impl.skyProgram, "uZenith"), 1, glm::value_ptr(zenith));
        // Without a light the strength is still 0.3; it grows with the light colour's length and
        // stops at 1.
        const glm::vec3 moon = glm::vec3(0.9f, 0.92f, 1.0f) * std::min(1.0f, glm::length(lighting.lightColor) + 0.3f);
        glUniform3fv(impl.Uniform(impl.skyProgram, "uMoon"), 1, glm::value_ptr(moon));
        glDisable(GL_CULL_FACE);
        glBindVertexArray(impl.skyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++m_stats.drawCalls;
        glEnable(GL_CULL_FACE);
        // The transparent draws that follow set uUnlit, which goes to whichever program is
        // current, so the scene program must be back in use.
        glUseProgram(program);
    }

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces are still tested against the opaque depth but do not write their own,
    // so they cannot cut out one another or the particles.
    glDepthMask(GL_FALSE);
    // One draw per item, since grouping equal meshes would break the order from far to near.
    for (size_t i = 0; i < impl.transparent.size(); ++i) drawRun(impl.transparent, i, i + 1);

    // Particles: every emitter's billboards in one additive draw.
    impl.particleVertices.clear();
    // The rows of the view matrix's rotation are the camera's axes in world space. glm indexes
    // columns first, so a row is gathered across three columns. Quads built on these axes face the
    // camera.
    const glm::vec3 right(view[0][0], view[1][0], view[2][0]);
    const glm::vec3 up(view[0][1], view[1][1], view[2][1]);
    for (const ParticleSimulation* sim : particles) {
        if (!sim) continue;
        for (const Particle& p : sim->Particles()) {
            const glm::vec4 c = sim->ColorOf(p);
            // Half the size, because the corners are laid out to both sides of the particle's
            // centre.
            const float h = sim->SizeOf(p) * 0.5f;
            const glm::vec3 r = right * h, u = up * h;
            const ParticleVertex corners[4] = {{p.position - r - u, {-1, -1}, c},
                                               {p.position + r - u, {1, -1}, c},
                                               {p.position + r + u, {1, 1}, c},
                                               {p.position - r + u, {-1, 1}, c}};
            // Two triangles from four corners, written out as six vertices because there is no
            // index buffer here. Ten particles take 60 vertices.
            for (int k : {0, 1, 2, 0, 2, 3}) impl.particleVertices.push_back(corners[k]);
            ++m_stats.particles;
        }
    }
    if (!impl.particleVertices.empty()) {
        glUseProgram(impl.particleProgram);
        glUniformMatrix4fv(impl.Uniform(impl.particleProgram, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glDisable(GL_CULL_FACE);
        // Adding light gives the same sum in any order, so particles need no sorting. Depth writes
        // are still off from the transparent pass.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glBindVertexArray(impl.particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, impl.particleVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(impl.particleVertices.size() * sizeof(ParticleVertex)),
                     impl.particleVertices.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(impl.particleVertices.size()));
        ++m_stats.drawCalls;
        m_stats.triangles += int(impl.particleVertices.size() / 3);
    }
    // Puts depth writes back on and blending off, so that the next clear or scene starts from a
    // known state.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Draws the batches in their given order, which is what puts later elements on top. Positions are
// in pixels of the size set by BeginFrame, so that call must have come first. Depth testing is
// left off afterwards, and DrawScene turns it on again.
void Renderer::DrawUI(const UIBatcher& batcher) {
    if (batcher.Batches().empty()) return;
    Impl& impl = *m_impl;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // The colour blends as usual, but the alpha channel adds up coverage instead of multiplying
    // the source alpha by itself.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(impl.uiProgram);
    glUniform2f(impl.Uniform(impl.uiProgram, "uScreen"), float(m_size.x), float(m_size.y));
    glUniform1i(impl.Uniform(impl.uiProgram, "uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(impl.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, impl.uiVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batcher.Vertices().size() * sizeof(UIVertex)), batcher.Vertices().data(),
                 GL_STREAM_DRAW);
    // This upload lands in the UI's own index buffer because the vertex array bound above carries
    // that binding.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(batcher.Indices().size() * sizeof(uint32_t)),
                 batcher.Indices().data(), GL_STREAM_DRAW);
    for (const UIBatcher::Batch& batch : batcher.Batches()) {
        glBindTexture(GL_TEXTURE_2D, batch.texture->GLHandle());
        // With an index buffer bound, the pointer argument is an offset in bytes: a batch starting
        // at index 6 begins at byte 24.
        glDrawElements(GL_TRIANGLES, GLsizei(batch.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(size_t(batch.firstIndex) * sizeof(uint32_t)));
        ++m_stats.drawCalls;
        m_stats.triangles += int(batch.indexCount / 3);
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

// Copies the frame pixel for pixel to the window's back buffer; showing it is left to the caller.
// The frame's own framebuffer is bound again at the end for both reading and drawing.
void Renderer::Present() {
    Impl& impl = *m_impl;
    if (!impl.presentable) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Surfaceless contexts (the offscreen driver) have no window framebuffer to copy to.
    if (glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        impl.presentable = false;
    } else {
        glBlitFramebuffer(0, 0, m_size.x, m_size.y, 0, 0, m_size.x, m_size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, impl.fbo);
}

// Fills rgba with the current frame, top row first and four bytes per pixel, and resizes it to
// fit. Fails, leaving the outputs untouched, if no frame was ever begun. GL finishes the drawing
// before the read returns, so this waits for the GPU.
bool Renderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
    if (!m_impl->framed) return false;
    width = m_size.x;
    height = m_size.y;
    rgba.resize(size_t(width) * size_t(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_impl->fbo);
    // Rows are packed without padding, which is what the size of rgba above assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's first row is the bottom one.
    const size_t row = size_t(width) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows from the outside in. With 5 rows it swaps 0 with 4 and 1 with 3, and the middle
    // one stays where it is.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = &rgba[size_t(y) * row];
        uint8_t* b = &rgba[size_t(height - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    // The frame is opaque whatever the UI's alpha writes left in the buffer.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

// Needs no GL. Expects the top row first, as ReadPixels delivers it, and takes a buffer larger
// than the picture but not a smaller one. The error pointer may be null.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string* error) {
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) {
        if (error) *error = "no pixels to write";
        return false;
    }
    // The last argument is the length of a row in bytes. The function returns 0 when the file
    // cannot be written, for example because the folder does not exist.
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace engine
