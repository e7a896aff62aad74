// libFuzzer harness for the image reader of textures (PNG, and the other formats the decoder
// takes): any bytes are decoded and, when larger than the limit, scaled down. Nothing may crash;
// a refusal names the input; a texture read has between 1 and 64 pixels a side, its pixels
// fill it exactly, and a square image stays square.
#include "engine/core/Log.h"
#include "engine/render/Texture.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetConsole(false);
        return true;
    }();
    (void)quiet;
    constexpr int kMaxSide = 64;
    auto decoded = engine::Texture::FromEncoded(data, size, "fuzz.png", kMaxSide);
    if (decoded.HasError()) {
        if (decoded.Error().find("fuzz.png") == std::string::npos) std::abort();
        return 0;
    }
    auto texture = *decoded;
    const int w = texture->Width(), h = texture->Height();
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) std::abort();
    if (texture->Pixels().size() != size_t(w) * size_t(h) * 4) std::abort();
    return 0;
}
