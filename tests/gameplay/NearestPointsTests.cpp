#include <gtest/gtest.h>

#include <string>

#include "gameplay/NearestPoints.h"

namespace {

TEST(NearestPoints, EightOfferedKeepsTheFiveNearestNearestFirst) {
    NearestPoints<int> nearest(5);
    const float distances[] = {7.0f, 3.0f, 9.0f, 1.0f, 8.0f, 2.0f, 6.0f, 4.0f};
    for (int i = 0; i < 8; ++i) nearest.Offer(distances[i], i);
    // ids by distance: 1->3, 2->5, 3->1, 4->7, 6->6
    EXPECT_EQ(nearest.Items(), (std::vector<int>{3, 5, 1, 7, 6}));
}

TEST(NearestPoints, NothingOfferedGivesAnEmptyList) {
    NearestPoints<int> nearest(5);
    EXPECT_TRUE(nearest.Items().empty());
}

TEST(NearestPoints, EqualDistancesKeepTheFirstOffered) {
    NearestPoints<std::string> nearest(2);
    nearest.Offer(1.0f, "a");
    nearest.Offer(1.0f, "b");
    nearest.Offer(1.0f, "c"); // at the limit an equal distance does not displace
    nearest.Offer(0.5f, "d"); // a nearer one drops the last kept
    EXPECT_EQ(nearest.Items(), (std::vector<std::string>{"d", "a"}));
}

} // namespace
