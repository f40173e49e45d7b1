// Text between the game and Java: the game's strings are UTF-8, Java's are
// UTF-16. Java strings go through UTF-16 (NewString, GetStringRegion): JNI's
// own UTF-8 functions speak modified UTF-8, which differs for NUL and for
// characters beyond the BMP.
#pragma once

#ifdef SKYGUARD_JNI

#include <jni.h>

#include <string>
#include <string_view>

namespace JniText {
// UTF-8 to UTF-16; false for text that is not valid UTF-8 (overlong forms,
// surrogates and code points past U+10FFFF included).
[[nodiscard]] bool ToUtf16(std::string_view s, std::u16string& out);
// UTF-16 to UTF-8; a lone surrogate (legal in a Java string) becomes U+FFFD.
[[nodiscard]] std::string FromUtf16(std::u16string_view s);
// Modified UTF-8, as JNIEnv::FindClass takes names: each UTF-16 unit on its
// own, NUL as two bytes.
[[nodiscard]] std::string ToModifiedUtf8(std::u16string_view s);
// A Java string as UTF-8 (`s` must not be null).
[[nodiscard]] std::string ReadString(JNIEnv* env, jstring s);
// A new Java string (a local reference), null with an exception pending when
// Java has no room for it.
[[nodiscard]] jstring NewJString(JNIEnv* env, const std::u16string& s);
}  // namespace JniText

#endif  // SKYGUARD_JNI
