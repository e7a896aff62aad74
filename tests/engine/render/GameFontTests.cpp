// The font shipped in content/ is what tools/gen_font cuts, and it holds every character the
// game can show: each non-ASCII character of the content's JSON and of the string literals in
// the game's sources, found here by a scan of our own (so a text added later without cutting
// the font again fails here, not on a phone with boxes for glyphs).
#include "engine/render/GlyphAtlas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = GAME_SOURCE_DIR;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Non-ASCII code points of `text` (whole text, or only inside "..." literals), with a file each.
void Collect(const std::string& text, bool literalsOnly, const fs::path& file, std::map<char32_t, fs::path>& out) {
    bool inside = !literalsOnly;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (literalsOnly && c == '\\' && inside) {
            i += 2;
            continue;
        }
        if (literalsOnly && (c == '"' || c == '\n')) {
            inside = c == '"' ? !inside : false;
            ++i;
            continue;
        }
        int length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        if (c >= 0x80 && inside && i + size_t(length) <= text.size()) {
            char32_t cp = c & (0x3F >> (length - 1));
            for (int k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + size_t(k)]) & 0x3F);
            // format marks (a byte-order mark, zero-width joiners) are not drawn
            if (cp != 0xFEFF && !(cp >= 0x200B && cp <= 0x200F)) out.emplace(cp, file);
        }
        i += size_t(length);
    }
}

TEST(GameFont, CommittedFontMatchesItsGenerator) {
    const fs::path out =
        fs::temp_directory_path() /
        ("nightchase_font_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".ttf");
    const std::string command = "python3 '" + (kRoot / "tools/gen_font/gen_font.py").string() + "' --out '" +
                                out.string() + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(ReadAll(out), ReadAll(kRoot / "content" / engine::GAME_FONT_RESOURCE))
        << "cut the font again: python3 tools/gen_font/gen_font.py";
    fs::remove(out);
}

TEST(GameFont, HoldsEveryCharacterTheGameShows) {
    std::map<char32_t, fs::path> shown;
    for (const auto& entry : fs::recursive_directory_iterator(kRoot / "content"))
        if (entry.path().extension() == ".json") Collect(ReadAll(entry.path()), false, entry.path(), shown);
    for (const auto& entry : fs::recursive_directory_iterator(kRoot / "src"))
        if (entry.path().extension() == ".cpp" || entry.path().extension() == ".h")
            Collect(ReadAll(entry.path()), true, entry.path(), shown);
    ASSERT_TRUE(shown.count(U'尖') && shown.count(U'叫')) << "the scan finds the game's texts";
    for (char32_t c = U'0'; c <= U'9'; ++c) shown.emplace(c, "digits");

    auto opened = engine::GlyphAtlas::Open((kRoot / "content" / engine::GAME_FONT_RESOURCE).string(), 0);
    ASSERT_TRUE(opened.Ok()) << opened.Error();
    auto font = std::move(opened).Get();
    int missing = 0;
    for (const auto& [cp, file] : shown)
        if (!font->HasGlyph(cp) && ++missing <= 10)
            ADD_FAILURE() << "U+" << std::hex << uint32_t(cp) << " (from " << file.string()
                          << ") is not in the game font";
    EXPECT_EQ(missing, 0);
}

} // namespace
