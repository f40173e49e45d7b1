// The text codec between the game's UTF-8 and Java's UTF-16 (see jni_text.h).
#include "engine/java/jni_text.h"

#ifdef SKYGUARD_JNI

namespace JniText {

// Converts text between UTF-8 and UTF-16 by way of code points, and copies it in and out of Java
// strings as UTF-16. Decoding UTF-8 is strict and fails on the first bad sequence, while decoding
// UTF-16 always succeeds by replacing lone surrogates. After a failure `out` holds the part
// decoded so far, so callers must look at the result first.
bool ToUtf16(std::string_view s, std::u16string& out) {
    out.clear();
    // Enough for any input: no UTF-8 sequence yields more UTF-16 units than it has bytes.
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        char32_t cp = 0;
        std::size_t n = 0;
        if (b < 0x80) {
            // The lead byte gives the length and the top bits. C0 and C1 could only start overlong
            // forms and F5 upward only values past U+10FFFF, so they fall through to the refusal.
            cp = b, n = 1;
        } else if (b >= 0xC2 && b <= 0xDF) {
            cp = b & 0x1Fu, n = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            cp = b & 0x0Fu, n = 3;
        } else if (b >= 0xF0 && b <= 0xF4) {
            cp = b & 0x07u, n = 4;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused before its missing bytes are read.
        if (i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3Fu);
        }
        if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;  // overlong, out of range, or a surrogate
        // U+1F600 leaves 0xF600 after the subtraction: the upper ten bits, 0x3D, give D83D and the
        // lower ten, 0x200, give DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += n;
    }
    return true;
}

namespace {
// Expects a code point that is no surrogate, which FromUtf16 sees to. U+00E9 becomes C3 A9.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::string FromUtf16(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600; the extra step of i skips the
            // second half.
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::string ToModifiedUtf8(std::u16string_view s) {
    std::string out;
    for (char16_t u : s) {
        // NUL is kept out of this branch and becomes C0 80 below, so the result has no zero byte
        // inside and can be passed as a C string.
        if (u != 0 && u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            // Surrogates are not joined: D83D alone becomes ED A0 BD, so a pair takes six bytes
            // where UTF-8 takes four.
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

std::string ReadString(JNIEnv* env, jstring s) {
    const jsize n = env->GetStringLength(s);
    std::u16string u(static_cast<std::size_t>(n), u'\0');
    // Copies into our own buffer, so there is nothing to release afterwards.
    env->GetStringRegion(s, 0, n, reinterpret_cast<jchar*>(u.data()));
    return FromUtf16(u);
}

jstring NewJString(JNIEnv* env, const std::u16string& s) {
    return env->NewString(reinterpret_cast<const jchar*>(s.data()), static_cast<jsize>(s.size()));
}

}  // namespace JniText

#endif  // SKYGUARD_JNI
