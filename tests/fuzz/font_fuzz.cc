// libFuzzer harness for the font reader: any bytes are opened as a font and, when they open,
// a few characters are drawn at two sizes into the glyph pages. Nothing may crash; a refusal
// says why; every glyph drawn fits its page, and its place on the page is inside it.
#include "engine/render/GlyphAtlas.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto opened = engine::GlyphAtlas::OpenMemory(std::vector<uint8_t>(data, data + size), 0);
    if (opened.HasError()) {
        if (opened.Error().empty()) std::abort();
        return 0;
    }
    auto atlas = std::move(opened).Get();
    for (int pixelSize : {12, 48}) {
        (void)atlas->Metrics(pixelSize);
        for (char32_t c : {U'0', U'7', U'A', U'g', U' ', U'\u4E00', U'\u91D1'}) {
            const engine::Glyph* g = atlas->GetGlyph(c, pixelSize);
            if (!g) continue;
            if (g->size.x < 0 || g->size.y < 0 || g->size.x > engine::GlyphAtlas::PAGE_SIZE ||
                g->size.y > engine::GlyphAtlas::PAGE_SIZE)
                std::abort();
            if (g->size.x > 0 && (g->page < 0 || g->page >= atlas->PageCount())) std::abort();
            for (int i = 0; i < 4; ++i)
                if (g->uv[i] < 0.0f || g->uv[i] > 1.0f) std::abort();
        }
    }
    return 0;
}
