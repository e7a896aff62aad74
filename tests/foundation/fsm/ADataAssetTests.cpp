/*
 * Loads a table asset from a temporary content folder through its abstract base, hands it rows
 * through the same base pointer and then looks at the derived object. The content folder is a
 * global setting, so the test ends by pointing it back at the game's own content.
 */
#include "foundation/fsm/ADataAsset.h"

#include "engine/content/Resources.h"
#include "engine/core/Reflect.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace datatest {

// A table asset that keeps the rows it is given.
class LevelTable : public ADataAsset {
    ENGINE_TYPE(LevelTable, ::ADataAsset)
public:
    std::string title;
    std::vector<Row> rows;
    bool lastResult = false;

    void AddData(const std::vector<Row>& _data, bool _result) override {
        // Appends, so rows from several calls would add up, while lastResult holds just the latest
        // flag.
        rows.insert(rows.end(), _data.begin(), _data.end());
        lastResult = _result;
    }
};

} // namespace datatest

ENGINE_REFLECT(datatest::LevelTable) { Field("title", &datatest::LevelTable::title); }

namespace datatest {
namespace {

TEST(ADataAsset, DerivedAssetsLoadAsDataAssetsAndTakeRows) {
    test::TestWorld world(false);
    const std::string dir = test::TempDir("adataasset");
    std::filesystem::create_directories(dir + "/Resources/Data");
    // The type value selects the class to create, and title is filled through the field registered
    // above.
    std::ofstream(dir + "/Resources/Data/Levels.json") << R"({"type": "LevelTable", "title": "第一关"})";
    engine::Resources::SetContentDir(dir);

    std::shared_ptr<ADataAsset> asset = engine::Resources::Load<ADataAsset>("Data/Levels");
    ASSERT_NE(asset, nullptr) << "a derived asset is found when its base is asked for";
    // Rows need not share the same keys: the second one has no name.
    asset->AddData({{{"level", 2}, {"name", "森林"}}, {{"level", 3}}}, true);

    auto* table = dynamic_cast<LevelTable*>(asset.get());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->title, "第一关");
    ASSERT_EQ(table->rows.size(), 2u);
    EXPECT_EQ(table->rows[0].at("name"), "森林");
    EXPECT_EQ(table->rows[1].at("level"), 3);
    EXPECT_TRUE(table->lastResult);
    // The base itself cannot be made from a file.
    EXPECT_FALSE(ADataAsset::StaticType().createAsset);

    // Must come before the folder is deleted, or later loads would look in a directory that no
    // longer exists.
    engine::Resources::SetContentDir(std::string(GAME_SOURCE_DIR) + "/content");
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace datatest
