#pragma once
// A test suite that lays out text with the default CJK font: the glyph atlas is opened once for
// the suite (a suite derives from this) and closed after its last test.
#include "engine/render/GlyphAtlas.h"

#include <gtest/gtest.h>

#include <utility>

namespace test {

class DefaultAtlasSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        auto opened = engine::GlyphAtlas::Open(engine::DEFAULT_FONT_PATH, 0);
        ASSERT_TRUE(opened.Ok()) << opened.Error();
        atlas = std::move(opened).Get().release();
    }
    static void TearDownTestSuite() {
        delete atlas;
        atlas = nullptr;
    }
    static inline engine::GlyphAtlas* atlas = nullptr;
};

} // namespace test
