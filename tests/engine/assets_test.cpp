// Asset lookups: what counts as an existing asset file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/assets.h"
#include "support/game_fixture.h"

namespace {

TEST(AssetsTest, ExistsOnlyForRegularFilesInsideTheRoot) {
    struct Case {
        const char* path;
        bool exists;
    } cases[] = {
        {"scenes/Scene_1.json", true},
        {"scenes/Scene_0.json", false},            // no such file
        {"scenes", false},                         // a folder
        {"../assets/scenes/Scene_1.json", false},  // leaves the root
        {"/etc/hostname", false},
        {"scenes//Scene_1.json", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Assets::Exists(c.path), c.exists) << c.path;
}

// Why an asset could not be read: what stands at its path, in the first
// root that has anything there; a regular file in a later root still reads.
TEST(AssetsTest, ReadTextSaysWhatIsThereInstead) {
    testsupport::TempDir first("skyguard-assets"), second("skyguard-assets");
    std::filesystem::create_directories(first.Path() / "data" / "Folder.json");
    ASSERT_EQ(::mkfifo((first.Path() / "data" / "Pipe.json").c_str(), 0600), 0);
    std::filesystem::create_directories(first.Path() / "data" / "Later.json");
    second.Write("data/Later.json", "later");
    first.Write("data/Big.json", std::string((16u << 20) + 1, ' '));
    first.Write("data/Small.json", "{}");
    const testsupport::AssetRootScope root(first.String());
    Assets::AddRoot(second.String());
    struct Case {
        const char* path;
        std::optional<std::string> text;
        std::string error;
        bool missing;
    } cases[] = {
        {"data/Small.json", "{}", "", false},
        {"data/Later.json", "later", "", false},
        {"data/None.json", std::nullopt, "not found", true},
        {"data/Folder.json", std::nullopt, "not a regular file (a folder)", false},
        {"data/Pipe.json", std::nullopt, "not a regular file (a FIFO)", false},
        {"data/Big.json", std::nullopt, "file is larger than 16777216 bytes", false},
        {"../data/Small.json", std::nullopt, "not a valid asset path", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        bool missing = false;
        EXPECT_EQ(Assets::ReadText(c.path, &error, &missing), c.text);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(missing, c.missing);
    }
    Assets::RemoveRoot(second.String());
}

}  // namespace
