#include "engine/render/Renderer.h"

#include "engine/core/FileWrite.h"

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
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <tuple>
#include <cstdlib>
#include <string>

namespace engine {

namespace {

#if defined(__ANDROID__) || defined(__EMSCRIPTEN__)
// Compile puts this in front of each shader body, so the bodies carry no version line and must be
// valid in both dialects. GLSL ES has no default float precision in fragment shaders, hence the
// second line.
const char* const kHeader = "#version 300 es\nprecision highp float;\n";
#else
const char* const kHeader = "#version 330 core\n";
#endif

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
#ifdef SKINNED
// A skinned part, drawn one object at a time: four joints a vertex and their weights, and
// the joints' matrices of this object's pose.
layout(location = 10) in vec4 aJoints;
layout(location = 11) in vec4 aWeights;
uniform mat4 uJoints[MAX_JOINTS];
#endif
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform vec4 uPointPos[4];   // position, 1 / range
uniform vec3 uPointColor[4];
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec2 vParams;
out vec3 vShadow;
out vec3 vPoint;
void main() {
    mat4 m = mat4(aM0, aM1, aM2, aM3);
#ifdef SKINNED
    m = m * (uJoints[int(aJoints.x)] * aWeights.x + uJoints[int(aJoints.y)] * aWeights.y +
             uJoints[int(aJoints.z)] * aWeights.z + uJoints[int(aJoints.w)] * aWeights.w);
#endif
    vec4 w = m * vec4(aPos, 1.0);
    vWorld = w.xyz;
    // The normal matrix up to its scale (normalised anyway): the cofactors, three cross products
    // instead of an inverse per vertex; turned round for mirrored objects.
    mat3 m3 = mat3(m);
    mat3 cof = mat3(cross(m3[1], m3[2]), cross(m3[2], m3[0]), cross(m3[0], m3[1]));
    vNormal = cof * aNormal * (dot(m3[0], cof[0]) < 0.0 ? -1.0 : 1.0);
    vUV = aUV;
    vColor = aColor * aVertexColor;
    vParams = aParams;
    // pushed out along the normal a little, so lit faces do not shadow themselves
    vec3 n = normalize(vNormal);
    vShadow = (uShadowMatrix * vec4(w.xyz + n * 0.06, 1.0)).xyz; // orthographic: w stays 1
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

const char* const kSceneFS = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec2 vParams;
in vec3 vShadow;
in vec3 vPoint;
uniform vec4 uNearPos;   // the nearest point light: position, 1 / range
uniform vec3 uNearColor;
uniform sampler2D uTex;
uniform float uTextured;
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
    vec4 base = vColor;
    if (uTextured > 0.5) { // the same for the whole draw: untextured runs skip the lookup
        vec2 uv = vUV;
        if (vParams.y > 0.0) {
            // the texture laid along the surface in world units (scaled boxes keep their texel
            // size). A face square to X or Z runs along x + z: where two walls meet at a corner
            // both faces have the same x and z, so the pattern goes round it without a seam.
            vec3 a = abs(n);
            vec2 side = a.x >= a.z ? vec2(vWorld.z + vWorld.x * step(0.999, a.x), vWorld.y)
                                   : vec2(vWorld.x + vWorld.z * step(0.999, a.z), vWorld.y);
            uv = (a.y >= a.x && a.y >= a.z ? vWorld.xz : side) / vParams.y;
        }
        base *= texture(uTex, uv);
    }
    float f = 1.0;
    if (uFog.z > 0.5) {
        float dist = distance(vWorld, uCamera);
        f = clamp((uFog.y - dist) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    }
    vec3 shaded = base.rgb;
    if (uUnlit < 0.5 && f > 0.0) { // unlit runs, and what the fog hides whole, need no light
        // moonlight where the moon sees the surface (the shadow map is looked up only there,
        // fading out towards the edge of the area it covers), ambient, point lights
        float facing = max(dot(n, uToLight), 0.0);
        float lit = 1.0;
        if (uShadowOn > 0.5 && facing > 0.0) {
            float edge = max(abs(vShadow.x - 0.5), abs(vShadow.y - 0.5));
            if (edge < 0.5 && vShadow.z < 1.0) {
                // the compare is filtered 2 x 2 by GL
                lit = mix(texture(uShadowMap, vShadow), 1.0, smoothstep(0.42, 0.5, edge));
            }
        }
        vec3 light = uAmbient + uLightColor * facing * lit + vPoint;
        vec3 d = uNearPos.xyz - vWorld;
        float dd = dot(d, d);
        if (dd * uNearPos.w * uNearPos.w < 1.0) { // only inside the nearest light's range
            float inv = inversesqrt(max(dd, 1e-6));
            float att = 1.0 - uNearPos.w / inv;
            light += uNearColor * (att * att) * (0.3 + 0.7 * max(dot(n, d) * inv, 0.0));
        }
        shaded *= light;
    }
    vec3 color = mix(uFogColor, shaded, f);
    // Glowing things read through the fog from further away than lit ones.
    color += base.rgb * vParams.x * mix(0.4, 1.0, f);
    oColor = vec4(color, base.a);
}
)";

const char* const kShadowVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 aM0;
layout(location = 4) in vec4 aM1;
layout(location = 5) in vec4 aM2;
layout(location = 6) in vec4 aM3;
uniform mat4 uLightViewProj;
#ifdef SKINNED
layout(location = 10) in vec4 aJoints;
layout(location = 11) in vec4 aWeights;
uniform mat4 uJoints[MAX_JOINTS];
#endif
void main() {
    mat4 m = mat4(aM0, aM1, aM2, aM3);
#ifdef SKINNED
    m = m * (uJoints[int(aJoints.x)] * aWeights.x + uJoints[int(aJoints.y)] * aWeights.y +
             uJoints[int(aJoints.z)] * aWeights.z + uJoints[int(aJoints.w)] * aWeights.w);
#endif
    gl_Position = uLightViewProj * (m * vec4(aPos, 1.0));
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
uniform mat4 uInvViewProj;
out vec3 vRay;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    // the view ray through this corner: from the near plane to the far one, linear across the
    // screen, so each pixel only normalises it
    vec4 a = uInvViewProj * vec4(p, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(p, 1.0, 1.0);
    vRay = b.xyz / b.w - a.xyz / a.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFS = R"(
in vec3 vRay;
uniform vec3 uToLight;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uMoon;
out vec4 oColor;
// a hash of the cell from multiplies and fract only (a sine costs llvmpipe a polynomial per pixel)
float hash(vec2 p) {
    vec3 q = fract(vec3(p.xyx) * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}
void main() {
    vec3 d = normalize(vRay);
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
    // the halo: m to the 48th by squaring (pow is a log and an exp per pixel)
    float m2 = max(m, 0.0);
    m2 *= m2;
    float m4 = m2 * m2, m16 = m4 * m4 * m4 * m4;
    col += uMoon * (smoothstep(0.9988, 0.9992, m) + 0.35 * m16 * m16 * m16);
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

// The skinned programs: the same shaders with SKINNED defined.
const std::string kSkinnedDefines = "#define SKINNED\n#define MAX_JOINTS " + std::to_string(kMaxSkinJoints) + "\n";

GLuint Compile(GLenum type, const char* body, std::string& error, const std::string& defines) {
    const GLuint shader = glCreateShader(type);
    const char* parts[3] = {kHeader, defines.c_str(), body};
    glShaderSource(shader, 3, parts, nullptr);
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

GLuint Link(const char* vs, const char* fs, std::string& error, const std::string& defines = {}) {
    const GLuint v = Compile(GL_VERTEX_SHADER, vs, error, defines);
    const GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error, defines);
    if (!v || !f) return 0;
    const GLuint program = glCreateProgram();
    glAttachShader(program, v);
    glAttachShader(program, f);
    glLinkProgram(program);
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

// The moon's shadow map covers a square 44 units wide around a point 14 units ahead of the
// camera (from 8 behind it to 36 ahead, where the fog has taken most of the picture); at the
// default 768 texels that is about 6 cm a texel.
constexpr float kShadowRadius = 22.0f;
constexpr float kShadowAhead = 14.0f;
constexpr float kShadowStep = 2.0f;

// Planes of a view-projection's frustum (inside: dot(plane.xyz, p) + plane.w >= 0).
std::array<glm::vec4, 6> FrustumPlanes(const glm::mat4& m) {
    const glm::vec4 row[4] = {{m[0][0], m[1][0], m[2][0], m[3][0]},
                              {m[0][1], m[1][1], m[2][1], m[3][1]},
                              {m[0][2], m[1][2], m[2][2], m[3][2]},
                              {m[0][3], m[1][3], m[2][3], m[3][3]}};
    std::array<glm::vec4, 6> planes = {row[3] + row[0], row[3] - row[0], row[3] + row[1],
                                       row[3] - row[1], row[3] + row[2], row[3] - row[2]};
    for (glm::vec4& p : planes) p /= std::max(1e-12f, glm::length(glm::vec3(p)));
    return planes;
}

bool SphereInside(const std::array<glm::vec4, 6>& planes, const glm::vec3& centre, float radius) {
    for (const glm::vec4& p : planes)
        if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
    return true;
}

// A caster's signature: its mesh and where it stands (what its depth in the map depends on).
uint64_t CasterSignature(const Mesh* mesh, const glm::mat4& model) {
    uint64_t h = 1469598103934665603ull ^ uint64_t(reinterpret_cast<uintptr_t>(mesh));
    const auto* bytes = reinterpret_cast<const unsigned char*>(glm::value_ptr(model));
    for (size_t i = 0; i < sizeof(glm::mat4); ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

struct Renderer::Impl {
    GLuint sceneProgram = 0, particleProgram = 0, uiProgram = 0, shadowProgram = 0, skyProgram = 0;
    GLuint skinnedProgram = 0, skinnedShadowProgram = 0; // the scene and shadow programs with joints
    GLuint shadowFbo = 0, shadowTex = 0, skyVao = 0;
    int shadowSize = 0;
    // The still casters' part of the map, kept while the map's area, the light and the set of
    // still casters stay the same; moving casters are drawn over a copy of it each frame.
    GLuint stillFbo = 0, stillTex = 0;
    bool stillValid = false;
    glm::mat4 stillLightViewProj{0.0f};
    uint64_t stillSet = 0;
    std::vector<uint64_t> lastCasters, thisCasters; // signatures (mesh and placement), sorted
    std::vector<glm::ivec4> dirty; // texel rectangles moving casters drew into last frame
    GLuint fbo = 0, colorRb = 0, depthRb = 0;
    glm::ivec2 fboSize{0};
    GLuint instanceBuffer = 0;
    GLuint particleVao = 0, particleVbo = 0;
    GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
    bool presentable = true;
    bool framed = false;
    std::vector<detail::InstanceData> instances;
    std::vector<ParticleVertex> particleVertices;

    struct Item {
        Mesh* mesh;
        Texture* texture;
        const Material* material;
        const glm::mat4* model;
        float depth;
        glm::vec3 centre; // bounding sphere in the world
        float radius;
        const glm::mat4* joints = nullptr; // a skinned draw's joint matrices (drawn on its own)
        int jointCount = 0;
    };
    std::vector<Item> opaque, transparent, hidden, casters, moving, skinned;
    glm::mat4 lightViewProj{1.0f}; // of the shadow map being drawn
    struct Run {
        size_t first, last; // of opaque: one instanced draw
        float nearest;       // distance to its nearest member
    };
    std::vector<Run> runs;
    GLint unlitLoc = -1, texturedLoc = -1; // of the scene program

    // Looks the name up on each call. A uniform that the linker dropped as unused gives -1, which
    // GL silently ignores when it is set.
    GLint Uniform(GLuint program, const char* name) const { return glGetUniformLocation(program, name); }

    // The moon's shadow map of `size` x `size` texels and its still casters' copy: depth only,
    // compared in the lookup (filtered 2 x 2 by GL). Made again when the size changes.
    void EnsureShadowMap(int size) {
        if (shadowTex && shadowSize == size) return;
        if (!shadowTex) {
            glGenTextures(1, &shadowTex);
            glGenFramebuffers(1, &shadowFbo);
            glGenTextures(1, &stillTex);
            glGenFramebuffers(1, &stillFbo);
        }
        shadowSize = size;
        stillValid = false;
        GLint previousFbo = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFbo);
        for (auto [texture, fbo] : {std::pair{shadowTex, shadowFbo}, std::pair{stillTex, stillFbo}}) {
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                         nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
            const GLenum none = GL_NONE;
            glDrawBuffers(1, &none);
            glReadBuffer(GL_NONE);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previousFbo));
    }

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

    // Uploads the instances of items[first, last) (one mesh) and binds the mesh with them.
    void FillInstances(const std::vector<Item>& items, size_t first, size_t last) {
        instances.clear();
        for (size_t i = first; i < last; ++i) {
            detail::InstanceData d;
            d.model = *items[i].model;
            d.color = items[i].material->Color() * items[i].mesh->Data().baseColor;
            d.glow = std::max(0.0f, items[i].material->GetFloat(Material::GLOW_INTENSITY));
            d.tiling = std::max(0.0f, items[i].material->GetFloat(Material::TILING));
            instances.push_back(d);
        }
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(detail::InstanceData)), instances.data(),
                     GL_STREAM_DRAW);
        items[first].mesh->Bind(instanceBuffer);
    }

    // Copies a texel rectangle (x0, y0, x1, y1) of depth from one map to the other.
    void CopyDepth(GLuint from, GLuint to, const glm::ivec4& r) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
        glBlitFramebuffer(r.x, r.y, r.z, r.w, r.x, r.y, r.z, r.w, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    }
    // ---- The stages of a frame's scene, in the order DrawScene runs them. ----

    // Same mesh, texture and shading: one instanced draw (colour and glow travel per instance).
    static auto BatchKey(const Item& i) { return std::make_tuple(i.mesh, i.texture, i.material->Unlit()); }

    // Sorts the frame's meshes into opaque and transparent ones in the picture, and opaque ones
    // outside it (which may still cast shadows into it).
    void CollectDraws(const glm::mat4& viewProj, const glm::vec3& cameraPosition, const std::vector<MeshDraw>& meshes,
                      RenderStats& stats) {
        opaque.clear();
        transparent.clear();
        hidden.clear();
        skinned.clear();
        const std::array<glm::vec4, 6> frustum = FrustumPlanes(viewProj);
        for (const MeshDraw& draw : meshes) {
            if (!draw.mesh || !draw.material || draw.mesh->IndexCount() == 0) continue;
            Texture* texture =
                draw.material->MainTexture() ? draw.material->MainTexture().get() : Texture::White().get();
            const glm::vec3 at(draw.model[3]);
            const MeshData& data = draw.mesh->Data();
            const float scale = std::max({glm::length(glm::vec3(draw.model[0])), glm::length(glm::vec3(draw.model[1])),
                                          glm::length(glm::vec3(draw.model[2]))});
            Item item{draw.mesh,
                      texture,
                      draw.material,
                      &draw.model,
                      glm::distance(at, cameraPosition),
                      glm::vec3(draw.model * glm::vec4((data.boundsMin + data.boundsMax) * 0.5f, 1.0f)),
                      glm::length(data.boundsMax - data.boundsMin) * 0.5f * scale};
            ++stats.meshes;
            const bool isOpaque = draw.material->Color().a >= 0.999f;
            // A skinned part is posed by its joints when it brings as many as its skin has (else
            // it stands in its bind pose with the others); a pose may reach a little outside the
            // bind pose's bounds.
            if (data.Skinned() && draw.joints && draw.jointCount >= int(data.skin->skeleton.joints.size()) &&
                isOpaque) {
                item.joints = draw.joints;
                item.jointCount = std::min(draw.jointCount, kMaxSkinJoints);
                item.radius *= 1.5f;
            }
            if (!SphereInside(frustum, item.centre, item.radius)) {
                ++stats.culled;
                if (isOpaque) hidden.push_back(item);
                continue;
            }
            (item.joints ? skinned : isOpaque ? opaque : transparent).push_back(item);
        }
        std::sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) { return BatchKey(a) < BatchKey(b); });
        std::sort(transparent.begin(), transparent.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });
    }

    // Where the shadow map lies this frame: an orthographic view from the moon over the area
    // ahead of the camera. It moves in steps of whole texels about 2 units long, so shadow
    // edges do not crawl as the player walks and the still casters' part of the map lasts
    // until the player has gone that far.
    struct ShadowArea {
        glm::mat4 lightView{1.0f};
        glm::mat4 lightViewProj{1.0f};
        glm::vec3 centre{0.0f}; // in the light's view
        glm::vec2 low{0.0f};    // the map's lower corner in the light's view
        float zNear = 0.0f, zFar = 0.0f;
        float texel = 0.0f;
        int mapSize = 0;
    };

    static ShadowArea PlaceShadowArea(const glm::mat4& view, const glm::vec3& cameraPosition, const glm::vec3& toLight,
                                      int mapSize) {
        ShadowArea a;
        a.mapSize = mapSize;
        const glm::vec3 dir = -toLight;
        const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        a.lightView = glm::lookAt(glm::vec3(0.0f), dir, up);
        glm::vec3 ahead = glm::vec3(glm::inverse(view) * glm::vec4(0.0f, 0.0f, -1.0f, 0.0f));
        ahead.y = 0.0f;
        ahead = glm::length(ahead) > 0.1f ? glm::normalize(ahead) * kShadowAhead : glm::vec3(0.0f);
        glm::vec3 centre = glm::vec3(a.lightView * glm::vec4(cameraPosition + ahead, 1.0f));
        a.texel = 2.0f * kShadowRadius / float(mapSize);
        const float step = a.texel * std::max(1.0f, std::round(kShadowStep / a.texel));
        centre = glm::floor(centre / step) * step;
        a.centre = centre;
        a.zNear = -centre.z - 80.0f;
        a.zFar = -centre.z + 80.0f;
        a.low = glm::vec2(centre.x - kShadowRadius, centre.y - kShadowRadius);
        const glm::mat4 lightProj =
            glm::ortho(a.low.x, centre.x + kShadowRadius, a.low.y, centre.y + kShadowRadius, a.zNear, a.zFar);
        a.lightViewProj = lightProj * a.lightView;
        return a;
    }

    // Casters: lit opaque meshes, in the picture or not, whose bounds reach into the map's box.
    // Markers and effects (unlit) cast none; nor do surfaces that nothing stands under (the
    // ground): their map pixels would be wasted. A caster that stands where it stood last
    // frame is still (into `casters`); the others are moving (into `moving`, the texels they
    // may cover into `rects`). Returns the hash of the still set.
    uint64_t GatherShadowCasters(const ShadowArea& area, std::vector<glm::ivec4>& rects) {
        casters.clear();
        moving.clear();
        thisCasters.clear();
        uint64_t stillHash = 0x9E3779B97F4A7C15ull;
        for (const std::vector<Item>* list : {&opaque, &hidden, &skinned})
            for (const Item& item : *list) {
                const Material& m = *item.material;
                if (m.Unlit() || (m.HasFloat(Material::CAST_SHADOWS) && m.GetFloat(Material::CAST_SHADOWS) <= 0.0f))
                    continue;
                const glm::vec3 p(area.lightView * glm::vec4(item.centre, 1.0f));
                const float r = item.radius;
                if (std::abs(p.x - area.centre.x) > kShadowRadius + r ||
                    std::abs(p.y - area.centre.y) > kShadowRadius + r || -p.z < area.zNear - r || -p.z > area.zFar + r)
                    continue;
                const uint64_t signature = CasterSignature(item.mesh, *item.model);
                // a posed part moves whenever its pose does: it is drawn every frame
                if (!item.joints) thisCasters.push_back(signature);
                if (!item.joints && std::binary_search(lastCasters.begin(), lastCasters.end(), signature)) {
                    casters.push_back(item);
                    // the set's hash does not depend on the order the casters come in
                    uint64_t x = signature + 0x9E3779B97F4A7C15ull;
                    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
                    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
                    stillHash += x ^ (x >> 31);
                } else {
                    moving.push_back(item);
                    // the texels it may cover, a texel of margin round its bounds
                    const glm::vec2 a = (glm::vec2(p) - area.low - (r + area.texel)) / area.texel;
                    const glm::vec2 b = (glm::vec2(p) - area.low + (r + area.texel)) / area.texel;
                    rects.push_back(glm::clamp(glm::ivec4(int(std::floor(a.x)), int(std::floor(a.y)),
                                                          int(std::ceil(b.x)), int(std::ceil(b.y))),
                                               0, area.mapSize));
                }
            }
        std::sort(thisCasters.begin(), thisCasters.end());
        std::swap(lastCasters, thisCasters);
        return stillHash;
    }

    // Draws casters depth only: the same mesh in one instanced draw, whatever its texture or colour.
    // Posed parts come last, one at a time with the skinned shadow program.
    void DrawCasters(std::vector<Item>& items, RenderStats& stats) {
        const auto posed = std::stable_partition(items.begin(), items.end(), [](const Item& i) { return !i.joints; });
        const size_t plain = size_t(posed - items.begin());
        std::sort(items.begin(), posed, [](const Item& a, const Item& b) { return std::less<>()(a.mesh, b.mesh); });
        if (plain < items.size()) {
            glUseProgram(skinnedShadowProgram);
            glUniformMatrix4fv(Uniform(skinnedShadowProgram, "uLightViewProj"), 1, GL_FALSE,
                               glm::value_ptr(lightViewProj));
            const GLint joints = Uniform(skinnedShadowProgram, "uJoints");
            for (size_t i = plain; i < items.size(); ++i) {
                glUniformMatrix4fv(joints, items[i].jointCount, GL_FALSE, glm::value_ptr(items[i].joints[0]));
                FillInstances(items, i, i + 1);
                glDrawElementsInstanced(GL_TRIANGLES, items[i].mesh->IndexCount(), GL_UNSIGNED_INT, nullptr, 1);
                ++stats.drawCalls;
                ++stats.shadowDrawCalls;
                ++stats.shadowCasters;
            }
            glUseProgram(shadowProgram);
        }
        for (size_t first = 0; first < plain;) {
            size_t last = first + 1;
            while (last < plain && items[last].mesh == items[first].mesh) ++last;
            FillInstances(items, first, last);
            glDrawElementsInstanced(GL_TRIANGLES, items[first].mesh->IndexCount(), GL_UNSIGNED_INT, nullptr,
                                    GLsizei(last - first));
            ++stats.drawCalls;
            ++stats.shadowDrawCalls;
            stats.shadowCasters += int(last - first);
            first = last;
        }
    }

    // Brings the map up to date: the still casters into their own map when their set, the
    // light or the area changed (else the texels moving casters covered last frame are copied
    // back from it), then the moving casters over it. Leaves the viewport to the caller.
    void RenderShadowMap(const ShadowArea& area, bool redrawStill, uint64_t stillHash, std::vector<glm::ivec4> rects,
                         RenderStats& stats) {
        GLint previousFbo = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFbo);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, area.mapSize, area.mapSize);
        glUseProgram(shadowProgram);
        glUniformMatrix4fv(Uniform(shadowProgram, "uLightViewProj"), 1, GL_FALSE, glm::value_ptr(area.lightViewProj));
        lightViewProj = area.lightViewProj;
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(2.0f, 4.0f);
        if (redrawStill) {
            glBindFramebuffer(GL_FRAMEBUFFER, stillFbo);
            glClear(GL_DEPTH_BUFFER_BIT);
            DrawCasters(casters, stats);
            CopyDepth(stillFbo, shadowFbo, {0, 0, area.mapSize, area.mapSize});
            stillValid = true;
            stillSet = stillHash;
            stillLightViewProj = area.lightViewProj;
            stats.shadowMapRedrawn = true;
        } else {
            for (const glm::ivec4& r : dirty)
                if (r.z > r.x && r.w > r.y) CopyDepth(stillFbo, shadowFbo, r);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        DrawCasters(moving, stats);
        dirty = std::move(rects);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previousFbo));
    }

    // The lit scene program with this frame's camera, lights, fog and shadow map bound.
    void UseSceneProgram(GLuint program, const glm::mat4& viewProj, const glm::vec3& cameraPosition,
                         const SceneLighting& lighting, const glm::vec3& toLight, const glm::mat4& shadowMatrix,
                         bool shadows, RenderStats& stats) {
        glUseProgram(program);
        glUniformMatrix4fv(Uniform(program, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniformMatrix4fv(Uniform(program, "uShadowMatrix"), 1, GL_FALSE, glm::value_ptr(shadowMatrix));
        glUniform1f(Uniform(program, "uShadowOn"), shadows ? 1.0f : 0.0f);
        glUniform3fv(Uniform(program, "uAmbient"), 1, glm::value_ptr(lighting.ambient));
        glUniform3fv(Uniform(program, "uToLight"), 1, glm::value_ptr(toLight));
        glUniform3fv(Uniform(program, "uLightColor"), 1, glm::value_ptr(lighting.lightColor));
        glUniform3fv(Uniform(program, "uCamera"), 1, glm::value_ptr(cameraPosition));
        glUniform3fv(Uniform(program, "uFogColor"), 1, glm::value_ptr(lighting.fogColor));
        glUniform3f(Uniform(program, "uFog"), lighting.fogStart, lighting.fogEnd, lighting.fog ? 1.0f : 0.0f);
        glUniform1i(Uniform(program, "uTex"), 0);
        glUniform1i(Uniform(program, "uShadowMap"), 1);
        const int count = std::min(int(lighting.pointLights.size()), SceneLighting::MAX_POINT_LIGHTS);
        glm::vec4 positions[SceneLighting::MAX_POINT_LIGHTS];
        glm::vec3 colors[SceneLighting::MAX_POINT_LIGHTS];
        for (int i = 0; i < SceneLighting::MAX_POINT_LIGHTS; ++i) {
            positions[i] = glm::vec4(0.0f, -1e4f, 0.0f, 1.0f); // unused: black and far away
            colors[i] = glm::vec3(0.0f);
        }
        for (int i = 0; i < count; ++i) {
            const PointLightDraw& p = lighting.pointLights[size_t(i)];
            positions[i] = glm::vec4(p.position, 1.0f / std::max(0.01f, p.range));
            colors[i] = p.color;
        }
        glUniform4fv(Uniform(program, "uPointPos"), SceneLighting::MAX_POINT_LIGHTS, glm::value_ptr(positions[0]));
        glUniform4fv(Uniform(program, "uNearPos"), 1, glm::value_ptr(positions[0]));
        glUniform3fv(Uniform(program, "uNearColor"), 1, glm::value_ptr(colors[0]));
        glUniform3fv(Uniform(program, "uPointColor"), SceneLighting::MAX_POINT_LIGHTS, glm::value_ptr(colors[0]));
        stats.pointLights = count;
        unlitLoc = Uniform(program, "uUnlit");
        texturedLoc = Uniform(program, "uTextured");
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glActiveTexture(GL_TEXTURE0);

        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // The view mirrors GL's handedness (objects face +Z), so front faces wind clockwise on screen.
        glFrontFace(GL_CW);
    }

    // One instanced draw of items[first, last) with the scene program.
    void DrawRun(const std::vector<Item>& items, size_t first, size_t last, RenderStats& stats) {
        const Item& head = items[first];
        glBindTexture(GL_TEXTURE_2D, head.texture->GLHandle());
        glUniform1f(unlitLoc, head.material->Unlit() ? 1.0f : 0.0f);
        glUniform1f(texturedLoc, head.texture == Texture::White().get() ? 0.0f : 1.0f);
        FillInstances(items, first, last);
        glDrawElementsInstanced(GL_TRIANGLES, head.mesh->IndexCount(), GL_UNSIGNED_INT, nullptr, GLsizei(last - first));
        ++stats.drawCalls;
        stats.triangles += head.mesh->IndexCount() / 3 * int(last - first);
    }

    // Posed (skinned) parts, near to far, one draw each with its joints (the skinned program in use).
    void DrawSkinned(RenderStats& stats) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        std::sort(skinned.begin(), skinned.end(), [](const Item& a, const Item& b) { return a.depth < b.depth; });
        const GLint joints = Uniform(skinnedProgram, "uJoints");
        for (size_t i = 0; i < skinned.size(); ++i) {
            glUniformMatrix4fv(joints, skinned[i].jointCount, GL_FALSE, glm::value_ptr(skinned[i].joints[0]));
            DrawRun(skinned, i, i + 1, stats);
        }
    }

    // Runs from the nearest to the farthest, each run's members near to far (by where they
    // stand: the ground, centred far away, comes late): what is hidden behind a nearer surface
    // fails the depth test before it is shaded.
    void DrawOpaque(RenderStats& stats) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        runs.clear();
        for (size_t first = 0; first < opaque.size();) {
            size_t last = first + 1;
            while (last < opaque.size() && BatchKey(opaque[last]) == BatchKey(opaque[first])) ++last;
            std::sort(opaque.begin() + std::ptrdiff_t(first), opaque.begin() + std::ptrdiff_t(last),
                      [](const Item& a, const Item& b) { return a.depth < b.depth; });
            runs.push_back({first, last, opaque[first].depth});
            first = last;
        }
        std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.nearest < b.nearest; });
        for (const Run& run : runs) DrawRun(opaque, run.first, run.last, stats);
    }

    // The night sky behind everything drawn so far: only the pixels still at the far plane.
    void DrawSky(const glm::mat4& viewProj, const glm::vec3& toLight, const SceneLighting& lighting, RenderStats& stats) {
        glDepthMask(GL_FALSE);
        glUseProgram(skyProgram);
        const glm::mat4 inv = glm::inverse(viewProj);
        glUniformMatrix4fv(Uniform(skyProgram, "uInvViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
        glUniform3fv(Uniform(skyProgram, "uToLight"), 1, glm::value_ptr(toLight));
        glUniform3fv(Uniform(skyProgram, "uHorizon"), 1, glm::value_ptr(lighting.fogColor));
        const glm::vec3 zenith = lighting.fogColor * 0.3f + glm::vec3(0.0f, 0.0f, 0.01f);
        glUniform3fv(Uniform(skyProgram, "uZenith"), 1, glm::value_ptr(zenith));
        const glm::vec3 moon = glm::vec3(0.9f, 0.92f, 1.0f) * std::min(1.0f, glm::length(lighting.lightColor) + 0.3f);
        glUniform3fv(Uniform(skyProgram, "uMoon"), 1, glm::value_ptr(moon));
        glDisable(GL_CULL_FACE);
        glBindVertexArray(skyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
        glEnable(GL_CULL_FACE);
        glUseProgram(sceneProgram);
    }

    // Transparent meshes far to near, blended, without writing depth.
    void DrawTransparent(RenderStats& stats) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (size_t i = 0; i < transparent.size(); ++i) DrawRun(transparent, i, i + 1, stats);
    }

    // Particles: every emitter's billboards in one additive draw.
    void DrawParticles(const glm::mat4& view, const glm::mat4& viewProj,
                       const std::vector<const ParticleSimulation*>& particles, RenderStats& stats) {
        particleVertices.clear();
        const glm::vec3 right(view[0][0], view[1][0], view[2][0]);
        const glm::vec3 up(view[0][1], view[1][1], view[2][1]);
        for (const ParticleSimulation* sim : particles) {
            if (!sim) continue;
            for (const Particle& p : sim->Particles()) {
                const glm::vec4 c = sim->ColorOf(p);
                const float h = sim->SizeOf(p) * 0.5f;
                const glm::vec3 r = right * h, u = up * h;
                const ParticleVertex corners[4] = {{p.position - r - u, {-1, -1}, c},
                                                   {p.position + r - u, {1, -1}, c},
                                                   {p.position + r + u, {1, 1}, c},
                                                   {p.position - r + u, {-1, 1}, c}};
                for (int k : {0, 1, 2, 0, 2, 3}) particleVertices.push_back(corners[k]);
                ++stats.particles;
            }
        }
        if (particleVertices.empty()) return;
        glUseProgram(particleProgram);
        glUniformMatrix4fv(Uniform(particleProgram, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glDisable(GL_CULL_FACE);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glBindVertexArray(particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(particleVertices.size() * sizeof(ParticleVertex)),
                     particleVertices.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(particleVertices.size()));
        ++stats.drawCalls;
        stats.triangles += int(particleVertices.size() / 3);
    }
};

Result<std::unique_ptr<Renderer>> Renderer::Create() {
    std::unique_ptr<Renderer> self(new Renderer());
    self->m_impl = std::make_unique<Impl>();
    Impl& impl = *self->m_impl;
    std::string log;
    impl.sceneProgram = Link(kSceneVS, kSceneFS, log);
    impl.particleProgram = Link(kParticleVS, kParticleFS, log);
    impl.uiProgram = Link(kUIVS, kUIFS, log);
    impl.shadowProgram = Link(kShadowVS, kShadowFS, log);
    impl.skyProgram = Link(kSkyVS, kSkyFS, log);
    impl.skinnedProgram = Link(kSceneVS, kSceneFS, log, kSkinnedDefines);
    impl.skinnedShadowProgram = Link(kShadowVS, kShadowFS, log, kSkinnedDefines);
    if (!impl.sceneProgram || !impl.particleProgram || !impl.uiProgram || !impl.shadowProgram || !impl.skyProgram ||
        !impl.skinnedProgram || !impl.skinnedShadowProgram) {
        return Failure("shaders do not build: " + log);
    }
    glGenBuffers(1, &impl.instanceBuffer);

    glGenVertexArrays(1, &impl.skyVao);

    glGenVertexArrays(1, &impl.particleVao);
    glGenBuffers(1, &impl.particleVbo);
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
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, impl.uiIbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                          reinterpret_cast<void*>(offsetof(UIVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex), reinterpret_cast<void*>(offsetof(UIVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UIVertex),
                          reinterpret_cast<void*>(offsetof(UIVertex, color)));
    glBindVertexArray(0);
    return self;
}

Renderer::~Renderer() {
    if (!m_impl) return;
    Impl& impl = *m_impl;
    glDeleteProgram(impl.sceneProgram);
    glDeleteProgram(impl.particleProgram);
    glDeleteProgram(impl.uiProgram);
    glDeleteProgram(impl.shadowProgram);
    glDeleteProgram(impl.skyProgram);
    glDeleteProgram(impl.skinnedProgram);
    glDeleteProgram(impl.skinnedShadowProgram);
    if (impl.shadowTex) {
        glDeleteFramebuffers(1, &impl.shadowFbo);
        glDeleteTextures(1, &impl.shadowTex);
        glDeleteFramebuffers(1, &impl.stillFbo);
        glDeleteTextures(1, &impl.stillTex);
    }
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

void Renderer::DrawShadowMap(const glm::mat4& view, const glm::vec3& cameraPosition, const glm::vec3& toLight,
                             int requestedSize, glm::mat4& shadowMatrix) {
    Impl& impl = *m_impl;
    const int mapSize = std::clamp(requestedSize, 64, 4096);
    impl.EnsureShadowMap(mapSize);
    const Impl::ShadowArea area = impl.PlaceShadowArea(view, cameraPosition, toLight, mapSize);
    shadowMatrix = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f)) *
                   area.lightViewProj;
    std::vector<glm::ivec4> rects;
    const uint64_t stillSet = impl.GatherShadowCasters(area, rects);
    const bool redrawStill =
        !impl.stillValid || impl.stillSet != stillSet || impl.stillLightViewProj != area.lightViewProj;
    if (!redrawStill && impl.moving.empty() && impl.dirty.empty()) return; // the map stands as it is
    impl.RenderShadowMap(area, redrawStill, stillSet, std::move(rects), m_stats);
    glViewport(0, 0, m_size.x, m_size.y);
}

void Renderer::DrawScene(const glm::mat4& view, const glm::mat4& projection, const glm::vec3& cameraPosition,
                         const SceneLighting& lighting, const std::vector<MeshDraw>& meshes,
                         const std::vector<const ParticleSimulation*>& particles) {
    Impl& impl = *m_impl;
    const glm::mat4 viewProj = projection * view;
    impl.CollectDraws(viewProj, cameraPosition, meshes, m_stats);

    const glm::vec3 toLight =
        -glm::normalize(glm::length(lighting.lightDirection) > 0 ? lighting.lightDirection : glm::vec3(0, -1, 0));
    const bool shadows = lighting.shadows && glm::length(lighting.lightColor) > 0.001f;
    glm::mat4 shadowMatrix(0.0f);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    if (shadows) DrawShadowMap(view, cameraPosition, toLight, lighting.shadowMapSize, shadowMatrix);

    // the characters first: they stand nearest and hide what is behind them
    if (!impl.skinned.empty()) {
        impl.UseSceneProgram(impl.skinnedProgram, viewProj, cameraPosition, lighting, toLight, shadowMatrix, shadows,
                             m_stats);
        impl.DrawSkinned(m_stats);
    }
    impl.UseSceneProgram(impl.sceneProgram, viewProj, cameraPosition, lighting, toLight, shadowMatrix, shadows, m_stats);
    impl.DrawOpaque(m_stats);
    if (lighting.sky) impl.DrawSky(viewProj, toLight, lighting, m_stats);
    impl.DrawTransparent(m_stats);
    impl.DrawParticles(view, viewProj, particles, m_stats);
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

Result<void> WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4)
        return Failure("no pixels to write");
    // Encoded in memory and written by the engine's writer: stb's own file writer does not
    // check its writes, so a full disk made a short PNG and said it was done.
    std::string png;
    auto append = [](void* out, void* data, int size) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(data), size_t(size));
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4))
        return Failure("cannot encode " + path);
    return WriteFileBytes(path, png);
}

} // namespace engine
