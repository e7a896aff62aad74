// Chinese text with the CJK font: every text the game shows has its glyphs (nothing is ever
// drawn as a missing-glyph box), lines wrap between characters, alignments place the block.
#include "engine/render/GlyphAtlas.h"
#include "engine/render/TextLayout.h"
#include "engine/render/Texture.h"

#include "support/DefaultAtlas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

class TextLayoutTest : public test::DefaultAtlasSuite {
protected:
};


TEST_F(TextLayoutTest, EveryChineseTextOfTheGameHasAllItsGlyphs) {
    // What the player reads, plus every Chinese character the game writes anywhere (logs,
    // region names), so a later text cannot bring a character the font lacks.
    const char* texts[] = {
        "距离终点: 128米",
        "0 / 7",
        "按 E 交互",
        "按 E 操作开关",
        "提示",
        "提示内容",
        "确定",
        "取消",
        "确认",
        "好的",
        "是否观看视频?\n 获得1000金币",
        "是否观看视频?\n 获得100钻石",
        "是否观看视频?\n 获得1体力",
        "注销后将退出游戏并清除游戏内的所有数据\n是否注销?",
        "成功获取体力！",
        "成功通过侧边复访问游戏,成功获取一点体力!",
        "体力已达最大值",
        "要观看视频解锁角色吗",
        "是否前往观看广告添加",
        "观看视频",
        "取消观看视频",
        "进入侧边栏",
        "复访问奖励",
        "著作权人：",
        "登记号：",
        "金币",
        "钻石",
        "体力",
        "宝箱显示失败",
        "没有宝箱",
        "页面跳转",
        "无法加载音频文件: Audio/尖叫",
        "、一上下不东个中临为买了事于互交京人件传位体作例侧信值停充先入兰共关内册出分列创初到制前力功加动励包化北区卓单"
        "南原厦"
        "参发取口叫台号合名后吗否启告哈回因图在地圳场复大天太失奖好始子存宁安完定宝家容对将少尔尖尝屏岛州已币市常平并广"
        "庄庆序度"
        "建开引当录往径得心息戏成或所打找持按据接提插操支数文新无时昆昌明春是显景最有未本权束来杭栏次止正武殊求汉池沈沙"
        "没法注津"
        "活济海消深添清游源滨激点物特现生用画界登的直省看知石确示福离称移空窗第箱米系索组终经结统置肥脚腾自色莞获著蔽补"
        "被襄西要"
        "观视角解认记设访试误请调象败贵资足距路跳转载边达过返进连退通郑部都重量金钻销锁错长门问间阳陆除青面音页顺预频！"
        "，：",
    };
    for (const char* text : texts) {
        // The box is far wider than these texts need, so the check is about glyphs and not about
        // fitting.
        const engine::TextLayoutResult layout = engine::LayoutText(*atlas, text, {28}, {0, 0, 4000, 400});
        EXPECT_EQ(layout.missingGlyphs, 0) << text;
        // Asks the atlas about each code point directly, independently of the layout's own count.
        // The newline is exempt because it ends a line and has no glyph to draw.
        for (char32_t c : engine::DecodeUtf8(text)) EXPECT_TRUE(c == U'\n' || atlas->HasGlyph(c)) << text;
    }
    // A character the font really lacks is counted and skipped, never drawn.
    const engine::TextLayoutResult odd = engine::LayoutText(*atlas, "a\U0001F9FFb", {28}, {0, 0, 400, 100});
    EXPECT_EQ(odd.missingGlyphs, 1);
    // Three code points go in and one has no glyph, so only the quads for a and b come out.
    EXPECT_EQ(odd.quads.size(), 2u);
}

TEST_F(TextLayoutTest, GlyphsAreRasterisedOnceIntoTheAtlas) {
    const std::string text = "图腾激活顺序错误";
    engine::LayoutText(*atlas, text, {33}, {0, 0, 1000, 100});
    const size_t cached = atlas->CachedGlyphs();
    const engine::TextLayoutResult again = engine::LayoutText(*atlas, text, {33}, {0, 0, 1000, 100});
    EXPECT_EQ(atlas->CachedGlyphs(), cached);
    engine::LayoutText(*atlas, text, {34}, {0, 0, 1000, 100});
    EXPECT_EQ(atlas->CachedGlyphs(), cached + 8) << "another size is another glyph";

    // The atlas holds the glyph's ink where the quad's texture coords point.
    const engine::GlyphQuad& q = again.quads[0];
    const auto& page = atlas->Page(q.page);
    int inked = 0;
    const int x0 = int(q.uv.x * engine::GlyphAtlas::PAGE_SIZE), x1 = int(q.uv.z * engine::GlyphAtlas::PAGE_SIZE);
    const int y0 = int(q.uv.y * engine::GlyphAtlas::PAGE_SIZE), y1 = int(q.uv.w * engine::GlyphAtlas::PAGE_SIZE);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            inked += page->Pixels()[size_t(y) * engine::GlyphAtlas::PAGE_SIZE + size_t(x)] > 128;
    EXPECT_GT(inked, 20);
    EXPECT_EQ(int(q.rect.z - q.rect.x), x1 - x0);
}

TEST_F(TextLayoutTest, EverySizeDrawsAtItsOwnSizeFromTheOneFace) {
    // One face serves every size; a glyph asked for after another size must not come out at
    // that other size, and metrics read back the same whatever was asked in between.
    const engine::FontMetrics small = atlas->Metrics(18);
    const engine::FontMetrics big = atlas->Metrics(54);
    EXPECT_GT(big.ascent, small.ascent * 2);
    const engine::Glyph first = *atlas->GetGlyph(U'追', 18);
    const engine::Glyph large = *atlas->GetGlyph(U'逐', 54);
    const engine::Glyph after = *atlas->GetGlyph(U'夜', 18);
    EXPECT_GT(large.advance, first.advance * 2);
    EXPECT_EQ(after.advance, first.advance) << "ideographs of one size advance alike";
    EXPECT_LE(after.size.y, small.ascent + small.descent);
    EXPECT_EQ(atlas->Metrics(18).ascent, small.ascent);
    EXPECT_EQ(atlas->Metrics(18).lineSkip, small.lineSkip);
}

TEST_F(TextLayoutTest, WhiteImagesPackAsCoverageAndColouredOnesAreRefused) {
    // The pages hold one coverage byte a pixel: a white shape's alpha lands there as is; an
    // image with colour cannot live there and is drawn with its own texture instead.
    std::vector<uint8_t> white(4 * 3 * 4, 255), coloured = white;
    for (size_t i = 0; i < 12; ++i) white[i * 4 + 3] = uint8_t(i * 20);
    coloured[4 * 5 + 1] = 0; // one greenless pixel
    const engine::Glyph* packed = atlas->PackImage("test:white", *engine::Texture::FromPixels(4, 3, white));
    ASSERT_NE(packed, nullptr);
    const auto& page = atlas->Page(packed->page);
    ASSERT_EQ(page->Format(), engine::TextureFormat::Alpha8);
    const int x0 = int(std::lround(packed->uv.x * engine::GlyphAtlas::PAGE_SIZE));
    const int y0 = int(std::lround(packed->uv.y * engine::GlyphAtlas::PAGE_SIZE));
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(page->Pixels()[size_t(y0 + i / 4) * engine::GlyphAtlas::PAGE_SIZE + size_t(x0 + i % 4)], i * 20);
    EXPECT_EQ(atlas->PackImage("test:coloured", *engine::Texture::FromPixels(4, 3, coloured)), nullptr);
    EXPECT_EQ(atlas->PackImage("test:white", *engine::Texture::FromPixels(1, 1, {})), packed) << "packed once per key";
}

TEST_F(TextLayoutTest, ChineseWrapsBetweenCharactersAndWordsAtSpaces) {
    const int size = 30;
    // Box widths below are multiples of this measured advance, so the expected line counts do not
    // depend on the font's exact metrics.
    const int advance = atlas->GetGlyph(U'图', size)->advance;
    engine::TextStyle style{size};
    // Ten ideographs in a box four and a half wide: 4 + 4 + 2.
    const engine::TextLayoutResult cjk =
        engine::LayoutText(*atlas, "图腾系统初始化完成共", style, {0, 0, advance * 4.5f, 500});
    EXPECT_EQ(cjk.lines, 3);
    // The block is as wide as its widest line: a fifth character would end at 5 advances, past the
    // 4.5 available, so four is the most a line holds.
    EXPECT_EQ(int(cjk.size.x), advance * 4);

    // Punctuation stays with the character before it.
    const engine::TextLayoutResult punct = engine::LayoutText(*atlas, "图腾图腾，", style, {0, 0, advance * 4.5f, 500});
    EXPECT_EQ(punct.lines, 2);
    // Four ideographs would fit, but the comma would then start the second line. The fourth
    // ideograph moves down with it, leaving three on the first line, which is the widest.
    EXPECT_EQ(int(punct.size.x), advance * 3);

    const engine::TextLayoutResult latin = engine::LayoutText(*atlas, "press E here", style, {0, 0, 120, 500});
    EXPECT_EQ(latin.lines, 2) << "breaks at the space, not inside a word";

    style.wrap = false;
    EXPECT_EQ(engine::LayoutText(*atlas, "图腾系统初始化完成共", style, {0, 0, advance * 4.5f, 500}).lines, 1);
    // With wrapping off only newlines break lines, and the empty line between two of them counts:
    // 图, 腾, nothing, 系.
    EXPECT_EQ(engine::LayoutText(*atlas, "图\n腾\n\n系", style, {0, 0, 1000, 500}).lines, 4);
}

TEST_F(TextLayoutTest, ShrinkToFitKeepsOneLineInsideTheRectangle) {
    engine::TextStyle style{34};
    style.shrinkToFit = true;
    const glm::vec4 narrow{0, 0, 120, 60};
    const engine::TextLayoutResult plain = engine::LayoutText(*atlas, "2147483647", engine::TextStyle{34}, narrow);
    ASSERT_EQ(plain.lines, 2) << "without it ten digits wrap in 120 px";
    const engine::TextLayoutResult fitted = engine::LayoutText(*atlas, "2147483647", style, narrow);
    EXPECT_EQ(fitted.lines, 1);
    EXPECT_LE(fitted.size.x, narrow.z);
    EXPECT_GT(fitted.size.x, narrow.z * 0.8f) << "no smaller than it needs";
    // A text that fits keeps its size; a rectangle too low shrinks it by height too.
    const engine::TextLayoutResult shortOne = engine::LayoutText(*atlas, "12", style, narrow);
    EXPECT_EQ(shortOne.size, engine::LayoutText(*atlas, "12", engine::TextStyle{34}, narrow).size);
    EXPECT_LE(engine::LayoutText(*atlas, "12", style, {0, 0, 120, 20}).size.y, 20.0f);
    // Nothing fits in no room: the smallest size, never a hang.
    EXPECT_EQ(engine::LayoutText(*atlas, "2147483647", style, {0, 0, 1, 1}).lines, 1);
}

TEST_F(TextLayoutTest, AlignmentPlacesTheBlockInItsRectangle) {
    // This rectangle is position and size, whereas the quads read below hold two corners: x and y
    // are left and bottom, z and w right and top.
    const glm::vec4 rect{100, 200, 400, 100}; // x 100..500, y 200..300
    struct Case {
        engine::TextAlignment alignment;
        float expectLeft;
        float expectTop;
    };
    engine::TextStyle style{24};
    // Measures the block once with the default alignment. The expected positions rely on its size
    // being the same under the other alignments.
    const engine::TextLayoutResult probe = engine::LayoutText(*atlas, "距离终点", style, rect);
    const float w = probe.size.x, h = probe.size.y;
    // Expected left and top edges, with y pointing up. For a block 96 wide and 28 high, the
    // centred case gives left 300 - 48 = 252 and top 250 + 14 = 264, and the lower right one gives
    // 404 and 228.
    const Case cases[] = {
        {engine::TextAlignment::UpperLeft, 100, 300},
        {engine::TextAlignment::MiddleCenter, 300 - w / 2, 250 + h / 2},
        {engine::TextAlignment::LowerRight, 500 - w, 200 + h},
    };
    for (const Case& c : cases) {
        style.alignment = c.alignment;
        const engine::TextLayoutResult r = engine::LayoutText(*atlas, "距离终点", style, rect);
        // The starting values lie beyond real coordinates on the wrong side, so the first quad
        // replaces all four.
        float left = 1e9f, right = -1e9f, top = -1e9f, bottom = 1e9f;
        for (const auto& q : r.quads) {
            left = std::min(left, q.rect.x);
            right = std::max(right, q.rect.z);
            top = std::max(top, q.rect.w);
            bottom = std::min(bottom, q.rect.y);
        }
        // Ink sits inside the block: a few pixels of side bearing and ascent at most.
        EXPECT_NEAR(left, c.expectLeft, 4.0f) << int(c.alignment);
        EXPECT_LE(right, c.expectLeft + w + 1.0f) << int(c.alignment);
        EXPECT_LE(top, c.expectTop + 1.0f) << int(c.alignment);
        // Together with the check above, this leaves the ink's top between 10 below and 1 above
        // the block's top, since glyphs need not fill the full ascent.
        EXPECT_GT(top, c.expectTop - 10.0f) << int(c.alignment);
        EXPECT_GE(bottom, c.expectTop - h - 1.0f) << int(c.alignment);
    }
}

TEST(TextUtf8, MalformedBytesBecomeReplacementCharacters) {
    // The three bytes encode 图. The literal is split because a hex escape takes as many hex digits
    // as follow, and b is one.
    EXPECT_EQ(engine::DecodeUtf8("a\xE5\x9B\xBE"
                                 "b"),
              U"a图b");
    // A sequence cut short gives one replacement per leftover byte, not one for the whole
    // sequence.
    EXPECT_EQ(engine::DecodeUtf8("a\xE5\x9B"), U"a\uFFFD\uFFFD");
    // 0xFF cannot occur in valid UTF-8. Decoding resumes at the very next byte, so x survives.
    EXPECT_EQ(engine::DecodeUtf8("\xFF"
                                 "x"),
              U"\uFFFDx");
}

} // namespace
