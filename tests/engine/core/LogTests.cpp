// The log's records: whatever a line holds, the console and the file get one record per line,
// with control characters escaped; listeners see the text as written.
#include "support/TestWorld.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

TEST(LogEscape, ControlCharactersAreEscapedAndEverythingElseKept) {
    struct Case {
        std::string in, out;
    };
    // Bytes C2 9B encode U+009B, a control character, while C2 A0 is U+00A0, just past that range,
    // and is kept. The literal is split before "31m" because those digits would otherwise join the
    // hex escape. A backslash is not doubled, so escaped text cannot always be turned back into
    // the original.
    const Case cases[] = {
        {"plain text 中文", "plain text 中文"},
        {"a\nb", "a\\nb"},
        {"junk\x1b[2J\r[error] forged line", "junk\\x1b[2J\\r[error] forged line"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"tab\there\x7f", "tab\\there\\x7f"},
        {"c1 \xc2\x9b" "31m", "c1 \\u009b31m"},
        {"not c1 \xc2\xa0", "not c1 \xc2\xa0"},
        {"back\\slash", "back\\slash"},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::Log::Escaped(c.in), c.out) << c.out;
}

TEST(LogEscape, AForgedHostLineStaysOneRecordInTheFile) {
    const std::string path = test::TempDir("log-escape") + "/game.log";
    engine::Log::SetConsole(false);
    // The capture has to exist before the two records are written, as it is compared with the file
    // at the end.
    engine::LogCapture capture;
    ASSERT_TRUE(engine::Log::SetFile(path).Ok());
    const std::string forged = "host said: junk\x1b[2J\r[error] forged line\n[info] another";
    engine::Log::Warning(forged);
    engine::Log::Info("next");
    ASSERT_TRUE(engine::Log::SetFile("").Ok());
    engine::Log::SetConsole(true);

    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // getline splits at line feeds, so a raw one in the warning would give three lines here
    // instead of two.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "[warning] host said: junk\\x1b[2J\\r[error] forged line\\n[info] another");
    EXPECT_EQ(lines[0].find('\x1b'), std::string::npos);
    EXPECT_EQ(lines[0].find('\r'), std::string::npos);
    EXPECT_EQ(lines[1], "[info] next");
    ASSERT_EQ(capture.Lines().size(), 2u);
    EXPECT_EQ(capture.Lines()[0].text, forged) << "listeners see the text as written";
}

} // namespace
