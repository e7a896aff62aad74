// The committed clips under Audio/ are exactly what tools/gen_audio makes, so none of them is a
// binary of unknown origin.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Opened as binary so that bytes compare unchanged. A file that cannot be opened reads as an empty
// string.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(GeneratedClips, CommittedClipsMatchTheGenerator) {
    namespace fs = std::filesystem;
    const fs::path source = GAME_SOURCE_DIR;
    const fs::path out = fs::temp_directory_path() /
                         ("nightchase_gen_audio_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // Clips left by an earlier run under the same name would otherwise be compared as if just
    // generated.
    fs::remove_all(out);
    const std::string command =
        "python3 '" + (source / "tools/gen_audio/gen_audio.py").string() + "' --out '" + out.string() + "' > /dev/null";
    // A missing python3 or a failing script gives a nonzero status and ends the test before
    // anything is compared.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    int compared = 0;
    for (const auto& entry : fs::directory_iterator(out)) {
        const fs::path committed = source / "content/Resources/Audio" / entry.path().filename();
        ASSERT_TRUE(fs::exists(committed)) << committed << " is generated but not committed";
        EXPECT_EQ(ReadAll(entry.path()), ReadAll(committed)) << committed << " differs from its generator";
        ++compared;
    }
    // With an empty output folder the loop would compare nothing and still pass.
    EXPECT_GE(compared, 3);
    fs::remove_all(out);
}

} // namespace
