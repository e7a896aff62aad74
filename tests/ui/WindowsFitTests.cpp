// The windows the economy and the account buttons show fit a portrait (720 x 1280) and a
// landscape (1280 x 720) screen: the privacy window's panel keeps margins, holds its title and
// text and stays clear of the coin and diamond bars; the message dialog keeps margins, its
// close button sits inside it and the log-off message breaks only where it says so; a balance
// of seven or ten digits stays one line inside its bar, clear of the icon and the "+"; a toast's
// background hides what is beneath it.
#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/TestWorld.h"

#include "support/DefaultAtlas.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Loads window prefabs into a test world and judges their fit from computed rectangles and text
// layout rather than from drawn pixels. A test makes a window with Make, looks up its parts by
// path with RectOf and TextOf, lays text out with Layout and compares rectangles with Inside. The
// lookups take the screen size as an argument, while engine::Screen holds a global size that tests
// set before making windows whose first frame should run at that size.
class WindowsFitTest : public test::DefaultAtlasSuite {
protected:
    // The screen size is global, so it is put back here for whatever test runs next in the
    // process. A destructor also runs when an ASSERT leaves the test body early.
    ~WindowsFitTest() override { engine::Screen::SetSize(1280, 720); }

    // A failed load is reported here and gives null, which callers must check before using the
    // result. EXPECT is used because gtest's ASSERT macros cannot return from a function that has
    // a value to return.
    engine::GameObject* Make(const std::string& path) {
        auto prefab = engine::Resources::LoadPrefab(path);
        EXPECT_TRUE(prefab) << path;
        engine::GameObject* go = prefab ? engine::Instantiate(*prefab) : nullptr;
        t.Frames(1);
        return go;
    }
    // An empty path means the root itself, so path must not be null. A path that finds nothing
    // fails the test and yields a default ScreenRect, which lets the remaining checks run.
    static engine::ScreenRect RectOf(engine::GameObject* root, const char* path, glm::vec2 screen) {
        engine::Transform* tr = path[0] ? root->GetTransform()->Find(path) : root->GetTransform();
        EXPECT_NE(tr, nullptr) << path;
        auto* rt = tr ? tr->GetGameObject()->GetComponent<engine::RectTransform>() : nullptr;
        return rt ? rt->Rect(screen) : engine::ScreenRect{};
    }
    // Gives null, without reporting it, when the path or its Text component is missing; callers
    // assert on the result.
    static engine::Text* TextOf(engine::GameObject* root, const char* path) {
        engine::Transform* tr = root->GetTransform()->Find(path);
        return tr ? tr->GetGameObject()->GetComponent<engine::Text>() : nullptr;
    }
    // Edges are inclusive. The margin shrinks the outer rectangle on all four sides: with 24 on a
    // 720 wide screen, x must stay within 24 to 696.
    static bool Inside(const engine::ScreenRect& in, const engine::ScreenRect& out, float margin = 0.0f) {
        return in.min.x >= out.min.x + margin && in.min.y >= out.min.y + margin && in.max.x <= out.max.x - margin &&
               in.max.y <= out.max.y - margin;
    }
    // Only font size, wrapping and shrinking are taken from the component; other style fields keep
    // their defaults. The box is passed as corner plus size, not as two corners.
    static engine::TextLayoutResult Layout(const engine::Text& text, const engine::ScreenRect& r) {
        engine::TextStyle style;
        style.pixelSize = text.fontSize;
        style.wrap = text.wrap;
        style.shrinkToFit = text.shrinkToFit;
        return engine::LayoutText(*atlas, text.GetText(), style, {r.min.x, r.min.y, r.Size().x, r.Size().y});
    }

    test::TestWorld t;
};

struct Screen {
    const char* name;
    glm::vec2 size;
};
// The two sizes are transposed, so a window too wide fails in portrait and one too tall in
// landscape.
constexpr Screen kScreens[] = {{"portrait", {720, 1280}}, {"landscape", {1280, 720}}};

TEST_F(WindowsFitTest, ThePrivacyWindowKeepsItsTextInsideItsPanelClearOfTheBars) {
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(s.name);
        engine::Screen::SetSize(int(s.size.x), int(s.size.y));
        engine::GameObject* bars = Make("UI/Currency/CurrencyWnd");
        engine::GameObject* wnd = Make("UI/Wnd/PrivacyWnd");
        ASSERT_TRUE(bars && wnd);
        const engine::ScreenRect screen{{0, 0}, s.size};
        const engine::ScreenRect panel = RectOf(wnd, "Panel", s.size);
        EXPECT_TRUE(Inside(panel, screen, 24.0f)) << "margins to the screen's edges";
        EXPECT_TRUE(Inside(RectOf(wnd, "Panel/Title", s.size), panel));
        const engine::ScreenRect textRect = RectOf(wnd, "Scroll View/Viewport/Text", s.size);
        EXPECT_TRUE(Inside(textRect, panel)) << "the text area lies on the panel";
        engine::Text* text = TextOf(wnd, "Scroll View/Viewport/Text");
        ASSERT_NE(text, nullptr);
        EXPECT_LE(Layout(*text, textRect).size.y, textRect.Size().y) << "the text does not spill";
        // Only y is compared, and a bar that just touches the panel's edge passes.
        for (const char* bar : {"CoinBar", "DiamondBar"})
            EXPECT_GE(RectOf(bars, bar, s.size).min.y, panel.max.y) << bar << " is not cut by the panel";
        // Each pass makes its own windows, so these go before the next size is set.
        t.world->Destroy(wnd);
        t.world->Destroy(bars);
        t.Frames(1);
    }
}

TEST_F(WindowsFitTest, TheMessageDialogKeepsMarginsAndTheLogOffMessageBreaksOnlyWhereItSays) {
    // One dialog serves both sizes, since RectOf works out its rectangles from the size passed in.
    engine::GameObject* dialog = Make("UI/Wnd/HUDWnd");
    ASSERT_NE(dialog, nullptr);
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(s.name);
        const engine::ScreenRect screen{{0, 0}, s.size};
        const engine::ScreenRect box = RectOf(dialog, "", s.size);
        EXPECT_TRUE(Inside(box, screen, 24.0f));
        EXPECT_TRUE(Inside(RectOf(dialog, "CloseBtn", s.size), box)) << "the close button sits inside the dialog";
        engine::Text* content = TextOf(dialog, "Content");
        ASSERT_NE(content, nullptr);
        content->SetText("注销后将退出游戏并清除游戏内的所有数据\n是否注销?");
        // The message holds one line break, hence two lines; a third would mean that wrapping had
        // split a sentence.
        EXPECT_EQ(Layout(*content, RectOf(dialog, "Content", s.size)).lines, 2) << "no character left alone";
    }
}

TEST_F(WindowsFitTest, ABalanceOfSevenOrTenDigitsStaysOneLineInsideItsBar) {
    // Seven digits: a balance a player reaches; ten: the largest a balance can hold.
    const char* balances[] = {"1234567", "2147483647"};
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(s.name);
        engine::Screen::SetSize(int(s.size.x), int(s.size.y));
        engine::GameObject* bars = Make("UI/Currency/CurrencyWnd");
        ASSERT_NE(bars, nullptr);
        for (const char* bar : {"CoinBar", "DiamondBar"})
            for (const char* balance : balances) {
                SCOPED_TRACE(std::string(bar) + " " + balance);
                const std::string b = bar;
                engine::Text* amount = TextOf(bars, (b + "/Amount").c_str());
                ASSERT_NE(amount, nullptr);
                amount->SetText(balance);
                const engine::ScreenRect rect = RectOf(bars, (b + "/Amount").c_str(), s.size);
                const engine::TextLayoutResult r = Layout(*amount, rect);
                EXPECT_EQ(r.lines, 1);
                // The line count alone is not enough: unwrapped text stays one line however far it
                // runs past its box.
                EXPECT_LE(r.size.x, rect.Size().x);
                // The icon's name follows from the bar's: CoinBar/Coin or DiamondBar/Diamond.
                EXPECT_GE(rect.min.x, RectOf(bars, (b + (b == "CoinBar" ? "/Coin" : "/Diamond")).c_str(), s.size).max.x)
                    << "clear of the icon";
                EXPECT_LE(rect.max.x, RectOf(bars, (b + "/Add").c_str(), s.size).min.x) << "clear of the +";
            }
        t.world->Destroy(bars);
        t.Frames(1);
    }
}

TEST_F(WindowsFitTest, AToastsBackgroundHidesTheWindowBeneathIt) {
    auto prefab = engine::Resources::LoadPrefab("Utilities/Toast");
    ASSERT_TRUE(prefab);
    engine::GameObject* toast = engine::Instantiate(*prefab);
    ASSERT_NE(toast, nullptr);
    engine::Transform* bg = toast->GetTransform()->Find("Bg");
    ASSERT_NE(bg, nullptr);
    const engine::Image* image = bg->GetGameObject()->GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    // White text beneath shows at most at a tenth of its brightness.
    EXPECT_GE(image->color.a, 0.9f);
    // The limit is on the sum, so 0.1 in each channel just passes, while a single channel at 0.4
    // fails.
    EXPECT_LE(image->color.r + image->color.g + image->color.b, 0.3f) << "a dark background for the white text";
}

} // namespace
