// The Java VM of a test process: one per process (a process can make only
// one, and it is never destroyed), started on first use with the test
// classes on its class path and with -Xcheck:jni, so that JNI misuse is
// reported. Everything the VM prints goes through here too: tests read its
// checked-JNI warnings back and count its JNI references.
#pragma once

#ifdef SKYGUARD_JNI

#include <jni.h>

#include <string>
#include <vector>

namespace jnitest {

// The VM, or null when it did not start.
[[nodiscard]] JavaVM* TestVm();
// The calling thread's JNIEnv (the thread must be attached).
[[nodiscard]] JNIEnv* Env();

// The lines the VM printed since the last ClearVmOutput that are checked
// JNI's complaints ("WARNING in native method: ...", "WARNING: JNI local
// refs: ...").
[[nodiscard]] std::vector<std::string> JniWarnings();
void ClearVmOutput();

// The JNI references alive now, counted as roots of the Java heap: global
// references of the whole VM, and local references of the calling thread
// (the VM's own threads hold a few of theirs while they wait in native code).
struct JniReferences {
    long globals = -1;
    long locals = -1;  // -1: they could not be counted
};
[[nodiscard]] JniReferences CountJniReferences();

}  // namespace jnitest

#endif  // SKYGUARD_JNI
