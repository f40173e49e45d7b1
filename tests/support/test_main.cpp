// The tests' main: the product's settings, and the tests' own fixtures
// (tests/data) as an asset root after the game's, also for the programs the
// tests start.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "app/identity.h"
#include "platform/assets.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    Identity::Apply();
    const std::string gameRoot = Assets::Root();
    Assets::AddRoot(SKYGUARD_TEST_DATA_DIR);
    ::setenv("SKYGUARD_ASSETS", (gameRoot + ":" + SKYGUARD_TEST_DATA_DIR).c_str(), 1);
    return RUN_ALL_TESTS();
}
