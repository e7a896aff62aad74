// A host whose channel information cannot be read (no answer in time, a wrong type, not JSON):
// a store build says so and offers no rewarded video, never the desktop's free grant; the
// desktop parameter set keeps granting at once.
#include "PlatformTestWorld.h"

#include "ads/AndroidApkSdk.h"

#include <gtest/gtest.h>

namespace {

using namespace Varn;
using Varn::AdFrame::AdMgr;

struct HostFailedTest : platformtest::PlatformWorld {
    // The entry reads the host's answer; then the facade of parameter set `set` is made.
    AdMgr* StartWith(std::optional<std::string> info, int set) {
        peer->SetInfo(std::move(info));
        engine::Config::Set("ads.paramIndex", std::to_string(set));
        BuildEntry();
        Step();
        return AdMgr::Instance();
    }
    int Videos() const {
        int n = 0;
        for (int id : peer->RequestIds()) n += id % 100 == 5;
        return n;
    }
};

TEST_F(HostFailedTest, AStoreBuildWhoseHostFailedOffersNoVideo) {
    struct Case {
        const char* name;
        std::optional<std::string> info;
        const char* why;
    };
    const Case cases[] = {
        {"no answer", std::nullopt, "no answer to getInfo"},
        {"channel as text", R"({"mServertype":"public_server","mChannel":"2","mCompany":"","mQQ":""})",
         "\"mChannel\" is not a 32-bit integer"},
        {"no channel", R"({"mServertype":"public_server"})", "no \"mChannel\""},
        {"not JSON", "channel two", "not a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        AdMgr* ads = StartWith(c.info, 3); // the HuaweiApk set: a store build
        EXPECT_TRUE(PlatformMessage::hostFailed);
        EXPECT_EQ(PlatformMessage::mChannel, 0) << "the channel stays unknown";
        EXPECT_TRUE(log.Contains(std::string("the host's channel information cannot be used (") + c.why)) << c.why;
        EXPECT_FALSE(ads->CanShowReward());
        int granted = 0;
        ads->ShowReward([&] { ++granted; });
        Step(5);
        EXPECT_EQ(granted, 0) << "never the desktop's free grant";
        EXPECT_EQ(Videos(), 0);
        EXPECT_TRUE(log.Contains("rewarded video unavailable"));
    }
}

// The desktop parameter set grants at once whatever the host said; a store build on a good
// host of channel 0 (no host build) grants at once too, and its host did not fail.
TEST_F(HostFailedTest, TheDesktopSetKeepsGrantingAtOnce) {
    AdMgr* ads = StartWith(std::nullopt, 0);
    EXPECT_TRUE(PlatformMessage::hostFailed);
    EXPECT_TRUE(ads->CanShowReward());
    int granted = 0;
    ads->ShowReward([&] { ++granted; });
    EXPECT_EQ(granted, 1);

    TearDown();
    SetUp();
    ads = StartWith(hosttool::PipePeer::InfoFor(0), 3);
    EXPECT_FALSE(PlatformMessage::hostFailed);
    EXPECT_TRUE(ads->CanShowReward());
    granted = 0;
    ads->ShowReward([&] { ++granted; });
    EXPECT_EQ(granted, 1);
}

} // namespace
