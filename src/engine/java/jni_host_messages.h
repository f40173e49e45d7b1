// The host's way back into the game on Android: a static native method
//
//     public static native boolean post(String object, String method, String text);
//
// of a Java class of the app puts a host message into the running game's
// queue (HostMessageQueue::PostToGame), from whatever thread calls it. The
// game delivers it at the start of its next frame, on its own thread.
// Messages from one thread keep their order; none is lost while the queue
// has room. A refused message (a full queue, an oversized or null argument,
// no game running) gets an error line and false for the Java caller.
#pragma once

#ifdef SKYGUARD_JNI

#include <jni.h>

namespace JniHostMessages {
// The JNI signature of post.
inline constexpr const char* kPostSignature =
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Z";

// Gives `cls` its native post. False, with an error line, when the class has
// no such static native method.
bool Register(JNIEnv* env, jclass cls);
// The same for a class found by its name ("com.example.Messages") with
// JNIEnv::FindClass, which sees the app's classes in JNI_OnLoad.
bool Register(JNIEnv* env, const char* className);
}  // namespace JniHostMessages

#endif  // SKYGUARD_JNI
