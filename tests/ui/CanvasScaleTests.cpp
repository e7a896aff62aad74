// Every window, HUD and control panel grows and shrinks with the screen: the topmost canvas of
// each scene and template fits the whole 1280 x 720 layout (720 x 1280 on a portrait screen)
// into the screen. A canvas left at one pixel a unit covered a 640 x 360 window twice over, its
// buttons on top of each other (as on a phone's page, 780 x 360 CSS pixels); one matched by
// area cut the bottom row off a wide phone.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const json* ComponentOf(const json& object, const std::string& type) {
    if (!object.contains("components")) return nullptr;
    for (const json& c : object["components"])
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

// The canvases with no canvas above them in their file, with their object paths.
void TopCanvases(const json& object, bool underCanvas, const std::string& path,
                 std::vector<std::pair<std::string, const json*>>& out) {
    const std::string here = path + "/" + object.value("name", "?");
    const bool canvas = ComponentOf(object, "Canvas") != nullptr;
    if (canvas && !underCanvas) out.emplace_back(here, &object);
    if (object.contains("children"))
        for (const json& child : object["children"]) TopCanvases(child, underCanvas || canvas, here, out);
}

TEST(CanvasScale, EveryTopCanvasScalesTheLandscapeLayoutToTheScreen) {
    const fs::path content = fs::path(GAME_SOURCE_DIR) / "content";
    int canvases = 0;
    for (const auto& entry : fs::recursive_directory_iterator(content)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        const json doc = json::parse(in, nullptr, false);
        if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) continue;
        std::vector<std::pair<std::string, const json*>> found;
        for (const json& object : doc["objects"]) TopCanvases(object, false, "", found);
        for (const auto& [path, object] : found) {
            ++canvases;
            const std::string where = fs::relative(entry.path(), content).string() + " " + path;
            const json* scaler = ComponentOf(*object, "CanvasScaler");
            ASSERT_NE(scaler, nullptr) << where << ": a canvas without a scaler stays one pixel a unit";
            EXPECT_EQ(scaler->value("uiScaleMode", 0), 1) << where << ": scales with the screen";
            EXPECT_EQ(scaler->value("referenceResolution", json::array()), json::array({1280, 720})) << where;
            EXPECT_EQ(scaler->value("screenMatchMode", 0), 1) << where << ": the whole layout fits, never cut";
            EXPECT_TRUE(scaler->value("followOrientation", false)) << where << ": read upright on a portrait screen";
        }
    }
    EXPECT_GT(canvases, 0);
}

} // namespace
