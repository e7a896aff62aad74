/*
 * Checks the built-in place lists and the lookup that returns the first list entry found anywhere
 * in a body. The body is treated as plain text, so JSON and bare place names work alike.
 */
#include "ads/LimitLocations.h"

#include <gtest/gtest.h>

using namespace Varn::AdFrame;

TEST(LimitLocations, ListsMatchByPlainSubstringInListOrder) {
    const auto& lists = LimitLocations::DefaultLists();
    // The exact sizes reveal an entry lost or added by an edit, which the few lookups below could
    // miss.
    ASSERT_EQ(lists.at(AdLocal::FewRegions).size(), 6u);
    ASSERT_EQ(lists.at(AdLocal::FewRegionsPlusSome).size(), 10u);
    ASSERT_EQ(lists.at(AdLocal::ManyRegions).size(), 30u);

    struct Case {
        AdLocal list;
        const char* body;
        std::optional<std::string> match;
        const char* why;
    };
    const Case cases[] = {
        {AdLocal::FewRegions, R"({"ip":"1.2.3.4","city":"广东省深圳市"})", "深圳市", "city inside JSON text"},
        {AdLocal::FewRegions, "广东省", std::nullopt, "the province is only in the long list"},
        {AdLocal::ManyRegions, "广东省", "广东省", "the long list ends with the province"},
        {AdLocal::ManyRegions, "河北省石家庄", "石家庄", "石家庄 has no 市"},
        {AdLocal::FewRegionsPlusSome, "湖南省长沙市", "长沙市", "list 1 adds 长沙市"},
        {AdLocal::FewRegions, "湖南省长沙市", std::nullopt, "list 0 does not"},
        {AdLocal::FewRegions, "上海市 北京市", "北京市", "list order wins, not body order"},
        {AdLocal::ManyRegions, "", std::nullopt, "empty body"},
    };
    for (const auto& c : cases) {
        // The walk follows the list, so the result depends on entry order when a body names
        // several places.
        EXPECT_EQ(LimitLocations::FirstListedPlace(c.body, lists.at(c.list)), c.match) << c.why;
    }
}
