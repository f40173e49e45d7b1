// The product's settings (package identifier, runnable class, data folder
// name) for every test, as the program applies them at its start.
#include <gtest/gtest.h>

#include "app/identity.h"

namespace {
class IdentityEnvironment final : public ::testing::Environment {
public:
    void SetUp() override { Identity::Apply(); }
};
[[maybe_unused]] ::testing::Environment* const kIdentity =
    ::testing::AddGlobalTestEnvironment(new IdentityEnvironment);
}  // namespace
