/*
 * Builds a small row of child rects for each table case, hides some of them, runs one frame and
 * compares where the layout put the shown ones. Every case gets its own world, so nothing carries
 * over between cases.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RowLayout.h"

#include <string>
#include <vector>

// A row of buttons 190 wide, some hidden: the shown ones close up from the edge.
TEST(RowLayout, ShownChildrenCloseUpFromTheEdgeWithoutGaps) {
    // One step is width plus spacing, 190 + 10 = 200, and the padding of 30 comes first. From the
    // right, three shown children therefore end at -30 for the last, then -230 and -430; hidden
    // ones take no step.
    struct Case {
        std::string name;
        bool fromRight;
        std::vector<bool> shown;
        std::vector<float> expected; // offsets of the shown children, in child order
    } cases[] = {
        {"all shown, from the right", true, {true, true, true}, {-430, -230, -30}},
        {"only the first, from the right", true, {true, false, false}, {-30}},
        {"the middle hidden, from the right", true, {true, false, true}, {-230, -30}},
        {"all shown, from the left", false, {true, true, true}, {30, 230, 430}},
        {"the first hidden, from the left", false, {false, true, true}, {30, 230}},
    };
    for (const Case& c : cases) {
        engine::World world;
        engine::GameObject* row = world.CreateGameObject("Row");
        row->AddComponent<engine::RectTransform>();
        auto* layout = row->AddComponent<engine::RowLayout>();
        layout->fromRight = c.fromRight;
        layout->padding = 30;
        layout->spacing = 10;
        std::vector<engine::RectTransform*> rects;
        for (size_t i = 0; i < c.shown.size(); ++i) {
            engine::GameObject* child = world.CreateGameObject("Button" + std::to_string(i), row->GetTransform());
            auto* rect = child->AddComponent<engine::RectTransform>();
            rect->sizeOffset = {190, 64};
            // 999 is no expected offset, so an x left untouched by the layout fails the check,
            // while y must stay 30.
            rect->anchorOffset = {999, 30};
            child->SetActive(c.shown[i]);
            if (c.shown[i]) rects.push_back(rect);
        }
        world.RunFrame(1.0f / 60.0f);
        // Fatal on a mismatch, because the loop below indexes both lists with one counter.
        ASSERT_EQ(rects.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < rects.size(); ++i) {
            EXPECT_FLOAT_EQ(rects[i]->anchorOffset.x, c.expected[i]) << c.name << ", shown child " << i;
            EXPECT_FLOAT_EQ(rects[i]->anchorOffset.y, 30) << c.name << ": the vertical place is the child's own";
        }
    }
}
