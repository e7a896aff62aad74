#include "engine/storage/Settings.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

class SettingsTest : public ::testing::Test {
protected:
    std::string dir = test::TempDir("settings");
    std::string db = dir + "/settings.db";
    void SetUp() override { ASSERT_TRUE(engine::Settings::Open(db)); }
    void TearDown() override { engine::Settings::Close(); }
};

TEST_F(SettingsTest, ValuesRoundTripByKindAndSurviveReopen) {
    engine::Settings::SetInt("CurrentLevel", 3);
    engine::Settings::SetFloat("volume", 0.25f);
    engine::Settings::SetString("user_uuid", "a'b\"; DROP TABLE settings; --");
    engine::Settings::SetString("键", "值");
    engine::Settings::Close();
    ASSERT_TRUE(engine::Settings::Open(db));
    EXPECT_EQ(engine::Settings::GetInt("CurrentLevel", 2), 3);
    EXPECT_FLOAT_EQ(engine::Settings::GetFloat("volume"), 0.25f);
    EXPECT_EQ(engine::Settings::GetString("user_uuid"), "a'b\"; DROP TABLE settings; --");
    EXPECT_EQ(engine::Settings::GetString("键"), "值");
    EXPECT_EQ(engine::Settings::GetInt("volume", -1), -1) << "another kind reads as the fallback";
    EXPECT_EQ(engine::Settings::GetInt("missing", 2), 2);
}

TEST_F(SettingsTest, DeleteAndDeleteAll) {
    engine::Settings::SetInt("a", 1);
    engine::Settings::SetInt("b", 2);
    engine::Settings::DeleteKey("a");
    EXPECT_FALSE(engine::Settings::HasKey("a"));
    EXPECT_TRUE(engine::Settings::HasKey("b"));
    engine::Settings::DeleteAll();
    EXPECT_TRUE(engine::Settings::All().empty());
}

TEST_F(SettingsTest, AValueSetJustBeforeTheProcessIsKilledIsThereOnRestart) {
    engine::Settings::Close();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        engine::Log::SetConsole(false);
        if (!engine::Settings::Open(db)) _exit(1);
        engine::Settings::SetInt("CurrentCoinNum", 4242);
        kill(getpid(), SIGKILL); // no close, no flush
        _exit(2);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(engine::Settings::Open(db));
    EXPECT_EQ(engine::Settings::GetInt("CurrentCoinNum"), 4242);
}
