// Scene loads as windowed players get them: parsed on a worker thread, completed on a later
// frame (every other test runs with sim.deterministic, which completes them on the next frame).
#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Config.h"
#include "engine/core/Time.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace {

void Write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

class AsyncSceneLoadTest : public ::testing::Test {
protected:
    enum { kSmall = 0, kLarge = 1, kBroken = 2 };
    std::string overlay = test::TempDir("async-scenes");
    std::unique_ptr<test::TestWorld> t;

    void SetUp() override {
        Write(overlay + "/Scenes/BuildList.json", R"(["Small", "Large", "Broken"])");
        Write(overlay + "/Scenes/Small.json", R"({"objects": [{"name": "InSmall"}]})");
        // Large enough that its parse takes far longer than the small one's.
        std::string large = R"({"objects": [{"name": "InLarge", "children": [)";
        for (int i = 0; i < 60000; ++i) large += std::string(i ? "," : "") + R"({"name": "filler", "tag": "Untagged"})";
        Write(overlay + "/Scenes/Large.json", large + "]}]}");
        Write(overlay + "/Scenes/Broken.json", R"({"objects": [{"name": )");
        engine::Resources::SetOverlayDir(overlay);
        t = std::make_unique<test::TestWorld>(true);
        engine::Config::Set("sim.deterministic", "0");
    }
    void TearDown() override {
        t.reset();
        engine::Config::Set("sim.deterministic", "1");
        engine::Resources::SetOverlayDir("");
        engine::SceneManager::Reset();
    }
    // Runs frames until every operation is done (the workers need real time to parse).
    bool FramesUntilDone(std::initializer_list<engine::SceneLoadOperation*> ops) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            bool all = true;
            for (auto* op : ops) all = all && op->IsDone();
            if (all) return true;
            if (std::chrono::steady_clock::now() > giveUp) return false;
            t->Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    bool Has(const char* name) { return engine::World::Current().Find(name) != nullptr; }
};

} // namespace

TEST_F(AsyncSceneLoadTest, AWorkerLoadCompletesOnALaterFrameNeverInTheOneThatAskedForIt) {
    auto op = engine::SceneManager::LoadSceneAsync(kSmall);
    ASSERT_TRUE(op);
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the worker is done by now
    const int64_t asked = engine::Time::FrameCount();
    t->world->RunFrame(1.0f / 60.0f); // the frame in which it was asked for counts as this one
    int64_t completedAt = -1;
    op->OnCompleted([&] { completedAt = engine::Time::FrameCount(); });
    ASSERT_TRUE(FramesUntilDone({op.get()}));
    EXPECT_GT(completedAt, asked);
    EXPECT_EQ(engine::SceneManager::ActiveSceneIndex(), kSmall);
    EXPECT_TRUE(Has("InSmall"));
}

TEST_F(AsyncSceneLoadTest, OverlappingLoadsCompleteInTheOrderAskedSoTheLastRequestStays) {
    std::vector<int> order;
    auto large = engine::SceneManager::LoadSceneAsync(kLarge);
    auto small = engine::SceneManager::LoadSceneAsync(kSmall); // parsed long before the large one
    large->OnCompleted([&] { order.push_back(kLarge); });
    small->OnCompleted([&] { order.push_back(kSmall); });
    ASSERT_TRUE(FramesUntilDone({large.get(), small.get()}));
    EXPECT_EQ(order, (std::vector<int>{kLarge, kSmall}));
    EXPECT_EQ(engine::SceneManager::ActiveSceneIndex(), kSmall);
    EXPECT_TRUE(Has("InSmall"));
    EXPECT_FALSE(Has("InLarge"));
}

TEST_F(AsyncSceneLoadTest, ASynchronousLoadDuringAnAsynchronousOneIsReplacedWhenTheEarlierRequestCompletes) {
    auto pending = engine::SceneManager::LoadSceneAsync(kSmall);
    ASSERT_TRUE(engine::SceneManager::LoadScene(kLarge).Ok());
    EXPECT_TRUE(Has("InLarge")) << "the synchronous load replaces the scene inside the call";
    ASSERT_TRUE(FramesUntilDone({pending.get()}));
    EXPECT_EQ(engine::SceneManager::ActiveSceneIndex(), kSmall);
    EXPECT_TRUE(Has("InSmall"));
    EXPECT_FALSE(Has("InLarge"));
}

TEST_F(AsyncSceneLoadTest, AMalformedSceneLoadedAsynchronouslyIsReportedAndItsOperationEnds) {
    auto op = engine::SceneManager::LoadSceneAsync(kBroken);
    ASSERT_TRUE(FramesUntilDone({op.get()})) << "awaiting code must not hang on a broken file";
    EXPECT_TRUE(t->log.Contains("Broken.json")) << "the error names the file";
}

TEST_F(AsyncSceneLoadTest, ShutdownWithALoadPendingNeverTouchesTheNextWorld) {
    auto op = engine::SceneManager::LoadSceneAsync(kLarge);
    t.reset(); // the game quits while the worker still parses
    {
        engine::World next(true); // a world made without resetting the scene manager
        next.CreateGameObject("Survivor");
        for (int i = 0; i < 200; ++i) { // well past the time the parse needs
            next.RunFrame(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_NE(next.Find("Survivor"), nullptr);
        EXPECT_EQ(next.Find("InLarge"), nullptr);
    }
    EXPECT_FALSE(op->IsDone());
    t = std::make_unique<test::TestWorld>(true);
}
