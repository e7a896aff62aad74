// The generated icons are on screen: every icon under content/Resources/UI/Icons is named by a
// sprite of some scene or template (an icon made but never placed is what players saw as a
// bare word on the pause button and plain discs beside the coins and stamina).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(Icons, EveryGeneratedIconIsShownByASceneOrTemplate) {
    const fs::path content = fs::path(GAME_SOURCE_DIR) / "content";
    std::string all;
    for (const auto& entry : fs::recursive_directory_iterator(content))
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            std::ifstream in(entry.path(), std::ios::binary);
            all.append(std::istreambuf_iterator<char>(in), {});
        }
    int icons = 0;
    for (const auto& entry : fs::directory_iterator(content / "Resources/UI/Icons")) {
        if (entry.path().extension() != ".png") continue;
        ++icons;
        const std::string sprite = "\"UI/Icons/" + entry.path().stem().string() + "\"";
        EXPECT_NE(all.find(sprite), std::string::npos) << sprite << " is generated but shown nowhere";
    }
    EXPECT_GT(icons, 0);
}

} // namespace
