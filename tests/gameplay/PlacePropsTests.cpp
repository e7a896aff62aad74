// The props that stand inside the levels (tools/gen_props): the committed placements are what
// the placer makes, and every kind placed in a level is solid: the player walks up to it and
// stops there, and the navigation surface has a hole where it stands, so chasers path round it.
#include "GameplayWorld.h"

#include "controls/MoveStick.h"
#include "engine/content/Resources.h"
#include "engine/nav/NavMesh.h"

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace gameplay_test;
namespace fs = std::filesystem;

const fs::path kPlaces = fs::path(GAME_SOURCE_DIR) / "content/Resources/Levels/Places";

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<fs::path> PropFiles() {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(kPlaces))
        if (e.path().filename().string().ends_with("Props.json")) out.push_back(e.path());
    return out;
}

// Every template a level's props use, once.
std::vector<std::string> PlacedKinds() {
    std::set<std::string> kinds;
    for (const fs::path& file : PropFiles()) {
        const auto doc = nlohmann::json::parse(ReadAll(file));
        for (const auto& o : doc["objects"][0]["children"]) kinds.insert(o["template"].get<std::string>());
    }
    return {kinds.begin(), kinds.end()};
}

TEST(PlaceProps, CommittedPlacementsMatchThePlacerAndEveryLevelHasItsOwn) {
    const fs::path out = fs::temp_directory_path() / ("nightchase_gen_props_" + std::to_string(::getpid()));
    fs::remove_all(out);
    const std::string command = "python3 '" + (fs::path(GAME_SOURCE_DIR) / "tools/gen_props/gen_props.py").string() +
                                "' --out '" + out.string() + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(out)) {
        ++files;
        const fs::path committed = kPlaces / entry.path().filename();
        ASSERT_TRUE(fs::exists(committed)) << committed << " is placed but not committed";
        EXPECT_EQ(ReadAll(entry.path()), ReadAll(committed)) << committed << " differs from its placer";
        EXPECT_GE(nlohmann::json::parse(ReadAll(committed))["objects"][0]["children"].size(), 10u)
            << committed << ": a level of its own needs props of its own";
    }
    EXPECT_EQ(files, 8) << "one file of props per place";
    fs::remove_all(out);
}

class PropIsSolid : public GameplayTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(PropIsSolid, ThePlayerStopsAtItAndChasersPathRoundIt) {
    auto prefab = engine::Resources::LoadPrefab(GetParam());
    ASSERT_TRUE(prefab) << GetParam();
    // Placed as a level places it: the template at its place, given before its hooks run.
    const glm::vec3 at(0, 0, 4);
    const auto& own = prefab->objects[0];
    const float lift = own.contains("transform") && own["transform"].contains("position")
                           ? own["transform"]["position"][1].get<float>()
                           : 0.0f; // a crate's centre stands half up
    const std::string json = R"({"name":"Prop","template":")" + GetParam() +
                             R"(","transform":{"position":[0,)" + std::to_string(lift) + R"(,4]}})";
    ASSERT_NE(Load(json.c_str()), nullptr);

    PlayerController* player = Player({0, 0, 0}); // facing +Z, straight at the prop
    Frames(30);
    MoveStick::OnMoveInputChanged.Raise({0, 1});
    Seconds(3.0f); // 15 m of walking at full stick
    MoveStick::OnMoveInputChanged.Raise({0, 0});
    const glm::vec3 stood = player->GetTransform()->Position();
    EXPECT_GT(stood.z, 1.5f) << "the player walked up to it";
    EXPECT_LT(stood.z, at.z - 0.5f) << "and stopped in front of it, not inside or past it";
    EXPECT_LT(stood.y, 0.3f) << "nor over it";

    ASSERT_TRUE(engine::NavMesh::Bake());
    const engine::NavPath path = engine::NavMesh::CalculatePath({0, 0, 0}, {0, 0, 8});
    ASSERT_EQ(path.status, engine::NavPathStatus::Complete);
    float widest = 0.0f;
    for (const glm::vec3& c : path.corners) widest = std::max(widest, std::abs(c.x));
    EXPECT_GT(widest, 0.5f) << "the way from one side to the other goes round it";
    EXPECT_GT(path.Length(), 8.2f);
}

INSTANTIATE_TEST_SUITE_P(EveryPlacedKind, PropIsSolid, ::testing::ValuesIn(PlacedKinds()), [](const auto& info) {
    return info.param.substr(info.param.rfind('/') + 1);
});

} // namespace
