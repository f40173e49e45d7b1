// Asset lookups: what counts as an existing asset file.
#include <gtest/gtest.h>

#include "platform/assets.h"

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

}  // namespace
