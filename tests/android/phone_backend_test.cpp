// The phone's build: linked from the Android build's own source list (the
// program's, minus what only the desktop builds: cmake/sources.cmake), it has
// no stand-in for the host, and the Java bridge's backend is the JNI one,
// whatever the bridge is asked.
#include <gtest/gtest.h>

#include "app/host_stand_in.h"
#include "engine/java/jni_backend.h"
#include "platform/java.h"

namespace {

TEST(PhoneBuild, TheJavaBridgeServesTheHostThroughJni) {
    EXPECT_FALSE(HostStandIn::Installed());
    EXPECT_EQ(&Java::Backend(), JniBackend::Shared().get());
    // Going back to the default, as the tests do, finds JNI again.
    Java::SetBackend(nullptr);
    EXPECT_EQ(&Java::Backend(), JniBackend::Shared().get());
    EXPECT_NE(dynamic_cast<JniBackend*>(&Java::Backend()), nullptr);
}

}  // namespace
