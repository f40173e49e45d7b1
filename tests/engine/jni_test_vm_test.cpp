// The test VM's own checks work: checked JNI's complaints are caught, and
// JNI references are counted, so that the JNI tests' "no warning" and "no
// growth" can fail.
#ifdef SKYGUARD_JNI

#include <gtest/gtest.h>

#include "jni_test_vm.h"

namespace {

TEST(JniTestVm, CatchesCheckedJniWarningsAndCountsReferences) {
    ASSERT_NE(jnitest::TestVm(), nullptr);
    JNIEnv* env = jnitest::Env();
    jnitest::ClearVmOutput();
    // A call that may throw, then another JNI call without looking for an
    // exception: checked JNI warns.
    jclass system = env->FindClass("java/lang/System");
    ASSERT_NE(system, nullptr);
    jmethodID nanoTime = env->GetStaticMethodID(system, "nanoTime", "()J");
    ASSERT_NE(nanoTime, nullptr);
    (void)env->CallStaticLongMethod(system, nanoTime);
    jclass again = env->GetObjectClass(system);
    ASSERT_FALSE(env->ExceptionCheck());
    const std::vector<std::string> warnings = jnitest::JniWarnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("JNI call made without checking exceptions when required to"),
              std::string::npos)
        << warnings[0];
    jnitest::ClearVmOutput();
    EXPECT_EQ(jnitest::JniWarnings(), std::vector<std::string>{});

    const jnitest::JniReferences before = jnitest::CountJniReferences();
    ASSERT_GE(before.globals, 0);
    jobject globals[3];
    for (jobject& g : globals) g = env->NewGlobalRef(system);
    jobject local = env->NewLocalRef(system);
    const jnitest::JniReferences during = jnitest::CountJniReferences();
    EXPECT_EQ(during.globals, before.globals + 3);
    EXPECT_EQ(during.locals, before.locals + 1);
    for (jobject g : globals) env->DeleteGlobalRef(g);
    for (jobject l : {local, static_cast<jobject>(again), static_cast<jobject>(system)})
        env->DeleteLocalRef(l);
    const jnitest::JniReferences after = jnitest::CountJniReferences();
    EXPECT_EQ(after.globals, before.globals);
    EXPECT_EQ(after.locals,
              before.locals - 2);  // `system` and `again` were made before the first count
}

}  // namespace

#endif  // SKYGUARD_JNI
