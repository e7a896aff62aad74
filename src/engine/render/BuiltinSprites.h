#pragma once
// Sprites drawn by code, so interface content needs no image files for the usual shapes:
// "builtin:circle" (a filled disc), "builtin:ring", "builtin:rounded" (a rounded square),
// "builtin:crosshair" (a cross with an open centre), "builtin:glow" (a soft radial spot).
// Edges are anti-aliased; the shapes are white, so an image's colour tints them. Main thread.
#include <memory>
#include <string>

namespace engine {

class Texture;

inline constexpr const char* BUILTIN_SPRITE_PREFIX = "builtin:";

// The built-in sprite of `name` (with or without the prefix); nullptr for an unknown name.
std::shared_ptr<Texture> BuiltinSprite(const std::string& name);

} // namespace engine
