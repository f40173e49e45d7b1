// The host's way back into the game (see jni_host_messages.h).
#include "engine/java/jni_host_messages.h"

#ifdef SKYGUARD_JNI

#include <exception>
#include <string>
#include <utility>

#include "engine/java/jni_text.h"
#include "platform/host_messages.h"
#include "platform/log.h"

namespace {

// Reads one argument of post into `out`. A null, or a string too long for
// the queue (more UTF-16 units than the queue takes bytes: each unit is at
// least one byte of UTF-8), gives the reason without being read.
bool ReadArgument(JNIEnv* env, jstring s, jsize maxUnits, std::string& out, std::string& why) {
    if (!s) {
        why = "null";
        return false;
    }
    const jsize units = env->GetStringLength(s);
    if (units > maxUnits) {
        why = "oversized (" + std::to_string(units) + " UTF-16 units)";
        return false;
    }
    out = JniText::ReadString(env, s);
    return true;
}

jboolean JNICALL Post(JNIEnv* env, jclass, jstring object, jstring method, jstring text) {
    try {
        constexpr auto kMaxName = static_cast<jsize>(HostMessageQueue::kMaxNameBytes);
        struct Argument {
            jstring given;
            jsize maxUnits;
            const char* name;
            std::string value;
        } args[] = {
            {object, kMaxName, "object name", {}},
            {method, kMaxName, "method name", {}},
            {text, static_cast<jsize>(HostMessageQueue::kMaxTextBytes), "text", {}},
        };
        // All three are read first, so that the error line names what it can.
        const Argument* refused = nullptr;
        std::string why;
        for (Argument& a : args) {
            std::string reason;
            if (!ReadArgument(env, a.given, a.maxUnits, a.value, reason) && !refused) {
                refused = &a;
                why = std::move(reason);
            }
        }
        if (refused) {
            Log::Error("host message " + args[1].value.substr(0, 64) + " to " +
                       args[0].value.substr(0, 64) + " dropped: the " + refused->name + " is " +
                       why);
            return JNI_FALSE;
        }
        const bool queued = HostMessageQueue::PostToGame(
            std::move(args[0].value), std::move(args[1].value), std::move(args[2].value));
        return queued ? JNI_TRUE : JNI_FALSE;
    } catch (const std::exception& e) {
        // Nothing may unwind into the Java VM.
        Log::Error(std::string("host message dropped: ") + e.what());
    } catch (...) {
        Log::Error("host message dropped");
    }
    return JNI_FALSE;
}

}  // namespace

namespace JniHostMessages {

bool Register(JNIEnv* env, jclass cls) {
    if (!cls) {
        Log::Error("Java: the host's messages have no class to come in by");
        return false;
    }
    const JNINativeMethod natives[] = {
        {const_cast<char*>("post"), const_cast<char*>(kPostSignature),
         reinterpret_cast<void*>(&Post)},
    };
    if (env->RegisterNatives(cls, natives, 1) != JNI_OK) {
        env->ExceptionClear();
        Log::Error(
            "Java: the host's messages cannot come in: the class has no "
            "static native boolean post(String, String, String)");
        return false;
    }
    return true;
}

bool Register(JNIEnv* env, const char* className) {
    std::string path = className;
    for (char& c : path)
        if (c == '.') c = '/';
    jclass cls = env->FindClass(path.c_str());
    if (!cls) {
        env->ExceptionClear();
        Log::Error(std::string("Java: the host's messages cannot come in: no class ") + className);
        return false;
    }
    const bool ok = Register(env, cls);
    env->DeleteLocalRef(cls);
    return ok;
}

}  // namespace JniHostMessages

#ifdef __ANDROID__
// The game's class of the host's way in; its Java source ships beside
// NativeRunnable's.
constexpr const char* kGameMessagesClass = "com.pelmora.skyguard.GameMessages";

// The activity loads the game's library (System.loadLibrary) before the host
// can call in, and Java calls this then: the host's way back into the game is
// open from the start. JNIEnv::FindClass sees the app's classes here.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    JniHostMessages::Register(env, kGameMessagesClass);
    return JNI_VERSION_1_6;
}
#endif

#endif  // SKYGUARD_JNI
