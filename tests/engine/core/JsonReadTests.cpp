/*
 * Runs the engine's JSON parser, file readers, setting checks and top-level integer reader over
 * tables of good and bad input, comparing both the values and the wording of the errors. Parsing
 * and file reading return a result that is tested for failure before its value or error is read,
 * while the integer reader returns an optional. Settings live in one store shared by the whole
 * process, so the test that loads them clears it before and after. The file tests write their own
 * input into a temporary folder first.
 */
#include "engine/core/Config.h"
#include "engine/core/JsonRead.h"
#include "support/ErrorText.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <fstream>

// Every refusal names the source, line and column of the fault; limits refuse before parsing.
TEST(JsonReadTest, RefusalsNameSourceLineAndColumn) {
    // The expected text is only the start of the error. Columns count from 1: "tru" is reported at
    // its first letter, column 8, and the truncated text of 13 characters at column 14, just past
    // its end. The 65th bracket is the first beyond the depth limit, hence column 65. The size
    // error carries no position, since 2000 spaces and two brackets already exceed 1000 bytes.
    struct Case {
        const char* what;
        std::string text;
        std::string expected;
    } cases[] = {
        {"bad literal", "{\n  \"a\": 1,\n  \"b\": tru\n}", "f.json:3:8: syntax error"},
        {"invalid UTF-8", "{\"a\": \"x\xff\"}", "f.json:1:9: syntax error"},
        {"truncated", "{\"objects\": [", "f.json:1:14: syntax error"},
        {"too deep", std::string(65, '[') + std::string(65, ']'), "f.json:1:65: nested deeper than 64 levels"},
        {"too large", "[" + std::string(2000, ' ') + "]", "f.json: 2002 bytes, more than the limit of 1000"},
    };
    for (const Case& c : cases) {
        auto j = engine::ParseJson(c.text, "f.json", engine::JsonLimits{1000, 64});
        ASSERT_TRUE(j.HasError()) << c.what;
        // rfind with position 0 can match only at the very start, so this is a prefix test.
        EXPECT_EQ(j.Error().rfind(c.expected, 0), 0u) << c.what << ": " << j.Error();
    }
}

TEST(JsonReadTest, DepthCountsOnlyBracketsOutsideStrings) {
    // The string holds 100 brackets, an escaped quote and two braces, while the real depth is 1. A
    // scan that took the escaped quote for the end of the string would count the braces too, reach
    // 3 and break the limit of 2.
    const std::string inString = "{\"a\": \"" + std::string(100, '[') + "\\\"{{\"}";
    auto j = engine::ParseJson(inString, "s", engine::JsonLimits{1000, 2});
    ASSERT_TRUE(j.Ok()) << j.Error();
    EXPECT_EQ((*j)["a"], std::string(100, '[') + "\"{{");
    // Called without limits, so this checks the default depth at its exact edge.
    EXPECT_TRUE(engine::ParseJson(std::string(64, '[') + std::string(64, ']'), "s").Ok()) << "64 levels are allowed";
}

TEST(JsonReadTest, FilesOverTheLimitAreNotRead) {
    const std::string dir = test::TempDir("jsonread");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read.
    std::ofstream(dir + "/big.json") << "[" << std::string(5000, ' ') << "]";
    auto big = engine::ReadJsonFile(dir + "/big.json", engine::JsonLimits{4096, 8});
    ASSERT_TRUE(big.HasError());
    // 5002 is the 5000 spaces and the two brackets. The message is searched for, not compared
    // whole, because the folder's path comes before it.
    EXPECT_NE(big.Error().find("5002 bytes, more than the limit of 4096"), std::string::npos) << big.Error();
    auto missing = engine::ReadJsonFile(dir + "/missing.json");
    ASSERT_TRUE(missing.HasError());
    EXPECT_NE(missing.Error().find("missing.json: cannot read"), std::string::npos) << missing.Error();
}

// Declared settings refuse unknown keys (naming the nearest), wrong kinds and values out of range.
TEST(ConfigKeysTest, ValuesAreCheckedAgainstTheDeclarations) {
    // 99999999999 does not fit 32 bits and is refused as not being a whole number, not as out of
    // range. "nan" is likewise refused as a number, before any range could apply. "physics.layer."
    // shows that a numbered key without its number is unknown, though "physics.layer.8" is
    // accepted.
    struct Case {
        const char* key;
        const char* value;
        std::string expected; // "" = accepted
    } cases[] = {
        {"window.width", "800", ""},
        {"window.width", "0", "setting window.width=0 is out of range (1 to 16384)"},
        {"window.width", "abc", "setting window.width must be a whole number, got 'abc'"},
        {"window.width", "99999999999", "must be a whole number"},
        {"window.widht", "640", "unknown setting 'window.widht' (nearest known: 'window.width')"},
        {"net.timeoutSeconds", "2.5", ""},
        {"net.timeoutSeconds", "nan", "must be a number"},
        {"net.timeoutSeconds", "-1", "out of range"},
        {"window.vsync", "off", ""},
        {"window.vsync", "maybe", "must be true or false"},
        {"audio.backend", "loud", "must be one of device, loopback, null, wave, got 'loud'"},
        {"physics.layer.8", "Enemy", ""},
        {"physics.layer.", "Enemy", "unknown setting"},
    };
    for (const Case& c : cases) {
        const std::string why = test::ErrorText(engine::Config::Check(c.key, c.value));
        // Accepted rows need their own comparison: an empty text is found in any string, so the
        // search below would pass even with an error.
        if (c.expected.empty())
            EXPECT_EQ(why, "") << c.key << "=" << c.value;
        else
            EXPECT_NE(why.find(c.expected), std::string::npos) << c.key << "=" << c.value << ": " << why;
    }
}

TEST(ConfigKeysTest, ConfigFilesAreReadWithPositionsAndValidatedAsAWhole) {
    engine::Config::Clear();
    EXPECT_EQ(test::ErrorText(engine::Config::LoadText("{\"window.width\": 640,\n \"window.vsync\": false}", "c.json")),
              "");
    EXPECT_EQ(engine::Config::GetInt("window.width", 0), 640);
    EXPECT_FALSE(engine::Config::GetBool("window.vsync", true));
    EXPECT_TRUE(engine::Config::Validate().Ok());
    EXPECT_EQ(test::ErrorText(engine::Config::LoadText("{\"window.width\": 640,\n \"window.vsync\" false}", "c.json"))
                  .rfind("config file c.json:2:17: syntax error", 0),
              0u);
    // Loading key=value lines succeeds even with a height of 0; the range is checked by Validate,
    // so a caller has to run it after loading.
    EXPECT_EQ(test::ErrorText(engine::Config::LoadText("window.height=0\n", "c.cfg")), "");
    EXPECT_NE(test::ErrorText(engine::Config::Validate()).find("window.height=0 is out of range"), std::string::npos);
    engine::Config::Clear();
}

// The streaming reader of top-level integers (host messages): what each member reads as,
// and the texts that are not one object.
TEST(JsonReadTest, TopLevelIntegersOfAnObject) {
    using V = std::optional<int32_t>;
    // Two levels of absence: an empty outer optional means the text is not one whole object, an
    // empty inner one means the member is missing or its last value is not a 32-bit integer.
    struct Case {
        std::string text;
        std::optional<std::pair<V, V>> read; // nullopt: not one object
    };
    // 100000 nested arrays stand before "id", so the reader has to get past them, far beyond the
    // parser's 64 levels, and still find the 3.
    const std::string deep = "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + ",\"id\":3}";
    // 2147483648 is one more than the largest int32_t and reads as absent rather than wrapping;
    // -2147483648 just fits.
    const Case cases[] = {
        {R"({"id":1,"p":-2})", std::pair<V, V>{1, -2}},
        {R"({"p":7})", std::pair<V, V>{std::nullopt, 7}},
        {R"({"id":2147483648,"p":-2147483648})", std::pair<V, V>{std::nullopt, INT32_MIN}},
        {R"({"id":"1","p":1.5})", std::pair<V, V>{std::nullopt, std::nullopt}},
        {R"({"id":true,"p":null})", std::pair<V, V>{std::nullopt, std::nullopt}},
        {R"({"x":{"id":5},"p":[1,{"id":6}]})", std::pair<V, V>{std::nullopt, std::nullopt}}, // nested: not ours
        {R"({"id":5,"id":null})", std::pair<V, V>{std::nullopt, std::nullopt}},             // the last one counts
        {R"({"id":5,"id":{"p":1}})", std::pair<V, V>{std::nullopt, std::nullopt}},
        {deep, std::pair<V, V>{3, std::nullopt}},
        {"[1,2]", std::nullopt},
        {"5", std::nullopt},
        {R"({"id":1)", std::nullopt},
        {R"({"id":1} {})", std::nullopt},
        {"", std::nullopt},
        {"{\"id\":1,\"s\":\"\xff\"}", std::nullopt}, // not UTF-8
    };
    for (const Case& c : cases) {
        // Cut to 60 characters, since the deep text would put over 200000 into a failure message.
        SCOPED_TRACE(c.text.substr(0, 60));
        const auto got = engine::ReadObjectInt32s(c.text, {"id", "p"});
        ASSERT_EQ(got.has_value(), c.read.has_value());
        if (!got) continue;
        // Results stand in the order of the requested names, so 0 is "id" and 1 is "p".
        EXPECT_EQ((*got)[0], c.read->first);
        EXPECT_EQ((*got)[1], c.read->second);
    }
}

// The parser took a NUL for the end of the text, so what followed it was silently dropped.
TEST(JsonReadTest, ANulByteIsRefusedAtItsPositionAndAByteOrderMarkIsSkipped) {
    // The length is passed because a string built from the bare literal would end at the NUL. Here
    // the NUL follows a complete object of 8 characters, hence column 9.
    auto first = engine::ParseJson(std::string("{\"a\": 1}\0{\"b\": 2}", 16), "n.json");
    ASSERT_TRUE(first.HasError());
    EXPECT_EQ(first.Error(), "n.json:1:9: a NUL byte inside the text");
    // Inside a string value the NUL is refused too, and the column starts again after the line
    // break.
    auto second = engine::ParseJson(std::string("{\n \"a\": \"x\0y\"}", 14), "n.json");
    ASSERT_TRUE(second.HasError());
    EXPECT_EQ(second.Error(), "n.json:2:9: a NUL byte inside the text");
    auto j = engine::ParseJson("\xEF\xBB\xBF{\"a\": 1}", "bom.json");
    ASSERT_TRUE(j.Ok()) << j.Error();
    EXPECT_EQ((*j)["a"], 1);
}

// Only a regular file is read, and only when its size is within the limit: a device is read
// without end and a folder reads as nothing.
TEST(JsonReadTest, OnlyRegularFilesWithinTheLimitAreRead) {
    const std::string dir = test::TempDir("readfile");
    std::ofstream(dir + "/small.txt") << "hello";
    std::ofstream(dir + "/big.txt") << std::string(5000, 'x');
    std::ofstream(dir + "/empty.txt");
    struct Case {
        std::string path;
        std::optional<std::string> text;
        std::string error;
    } cases[] = {
        {dir + "/small.txt", "hello", ""},
        {dir + "/empty.txt", "", ""},
        {dir + "/big.txt", std::nullopt, dir + "/big.txt: 5000 bytes, more than the limit of 1000"},
        {dir, std::nullopt, dir + ": not a regular file (a folder)"},
        {"/dev/zero", std::nullopt, "/dev/zero: not a regular file (a device, pipe or socket)"},
        {dir + "/missing.txt", std::nullopt, dir + "/missing.txt: cannot read (No such file or directory)"},
    };
    for (const Case& c : cases) {
        auto read = engine::ReadFileText(c.path, 1000);
        // Value and failure are folded into one optional, which keeps the empty file, a success
        // with no text, apart from a refusal. Neither side is read unless the result holds it.
        EXPECT_EQ(read.Ok() ? std::optional<std::string>(*read) : std::nullopt, c.text) << c.path;
        EXPECT_EQ(read.HasError() ? read.Error() : "", c.error) << c.path;
    }
}
