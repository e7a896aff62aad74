/*
 * Checks how an answer body is reduced to two optional digits and how the query address is built.
 * The text before the first & is cut at # into pieces, the number after it picks one piece, and in
 * that piece the first GG is read before the first GD, each taking the character right behind it.
 */
#include "ads/DataCentreAnswer.h"

#include <gtest/gtest.h>

#include <random>

using Varn::AdFrame::DataCentreAnswer;

namespace {

struct AnswerCase {
    const char* body;
    std::optional<int> gg;
    std::optional<int> gd;
    // Stopping is separate from finding nothing: "GG7GD" stops yet keeps 7, while "hello" yields
    // no values without stopping.
    bool stopped;
    const char* why;
};

// Each row: an answer body, what the rules get from it, and why.
const AnswerCase kAnswers[] = {
    {"GG2GD1#GG0GD0&1", 0, 0, false, "index 1 picks the second piece"},
    {"GG2GD1#GG0GD0", 2, 1, false, "no & means index 0"},
    {"GG3GD0", 3, 0, false, "a single piece"},
    {"GGxGD3", std::nullopt, 3, false, "non-digit switch value is skipped, GD still read"},
    {"GG5GD3", 5, 3, false, "both values"},
    {"GG5GD3&2", std::nullopt, std::nullopt, true, "index beyond the pieces applies nothing"},
    {"GG5GD3&-1", std::nullopt, std::nullopt, true, "negative index is beyond the pieces too"},
    {"GG5GD3&abc", 5, 3, false, "index not a number means 0"},
    {"GG5GD3&", 5, 3, false, "empty index means 0"},
    {"GG1GD2#GG4GD5&1\n", 4, 5, false, "trailing newline after the index"},
    {"GD3GG", std::nullopt, std::nullopt, true, "GG at the very end stops before GD is read"},
    {"GG7GD", 7, std::nullopt, true, "GD at the very end keeps GG"},
    {"GGGD4", std::nullopt, 4, false, "first GG is followed by G"},
    {"xxGG9yyGG1", 9, std::nullopt, false, "only the first GG counts"},
    {"", std::nullopt, std::nullopt, false, "empty body reads nothing"},
    {"hello", std::nullopt, std::nullopt, false, "no markers"},
    {"#GG3&1", 3, std::nullopt, false, "empty first piece, value in the second"},
    {"GG3&1&0", std::nullopt, std::nullopt, true, "second piece is the index even with more &"},
    {"GG3GD2&99999999999999999999", 3, 2, false, "index too large to be a number means 0"},
};

} // namespace

TEST(DataCentreAnswer, ReadsSwitchAndSecondValueAsTheServerWritesThem) {
    for (const auto& c : kAnswers) {
        // For "GG2GD1#GG0GD0&1" the index is 1, the pieces are "GG2GD1" and "GG0GD0", and the
        // second gives 0 and 0.
        const auto answer = DataCentreAnswer::Read(c.body);
        EXPECT_EQ(answer.gg, c.gg) << c.body << " — " << c.why;
        EXPECT_EQ(answer.gd, c.gd) << c.body << " — " << c.why;
        EXPECT_EQ(!answer.stoppedBecause.empty(), c.stopped) << c.body << " — " << c.why;
    }
}

TEST(DataCentreAnswer, MegabyteOfBinaryBytesIsReadSafely) {
    std::string body(1 << 20, '\0');
    // The fixed seed produces the same bytes on every run, so a failure can be repeated.
    std::mt19937 rng(3);
    for (auto& ch : body) ch = static_cast<char>(rng() & 0xff);
    body.replace(100, 3, "GG4");
    const auto answer = DataCentreAnswer::Read(body);
    // Random bytes may contain "&" and "#"; whatever the index turns out to be, no value
    // outside 0-9 can come out.
    if (answer.gg) {
        EXPECT_GE(*answer.gg, 0);
        EXPECT_LE(*answer.gg, 9);
    }
    // The filler byte is neither & nor #, so the whole megabyte is one piece at index 0 and the
    // planted values must come back exactly.
    const std::string clean = std::string(1 << 20, '\x01').replace(100, 6, "GG4GD1");
    const auto cleanAnswer = DataCentreAnswer::Read(clean);
    EXPECT_EQ(cleanAnswer.gg, 4);
    EXPECT_EQ(cleanAnswer.gd, 1);
}

TEST(DataCentreAnswer, QueryAddressUsesFixedPortPathAndTail) {
    EXPECT_EQ(DataCentreAnswer::QueryUrl("127.0.0.9", "com.a.b", "vivo"),
              "http://127.0.0.9:15855/api/index/params?pkm=com.a.b&canshu=vivo&url=new&yys=yd");
    // Empty arguments keep their keys in the query, with nothing after the equals sign.
    EXPECT_EQ(DataCentreAnswer::QueryUrl("127.0.0.9", "", ""),
              "http://127.0.0.9:15855/api/index/params?pkm=&canshu=&url=new&yys=yd");
    EXPECT_EQ(DataCentreAnswer::QueryUrl("", "com.a.b", "vivo"), "") << "no host configured: no address";
    // Unescaped, the & would start a second pkm parameter and the # would turn the rest of the
    // address into a fragment.
    EXPECT_EQ(DataCentreAnswer::QueryUrl("127.0.0.9", "com.a&pkm=x", "vivo#y z"),
              "http://127.0.0.9:15855/api/index/params?pkm=com.a%26pkm%3Dx&canshu=vivo%23y%20z&url=new&yys=yd")
        << "package and channel cannot add or cut query parameters";
}
