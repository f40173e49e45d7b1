// Bounded parsing of JSON text: records, the preferences file, scene and
// template files, automation lines.
#include <cstring>
#include <exception>

#include "platform/json.h"

int JsonRecord::LineDeeperThan(std::string_view text, int maxDepth) {
    int depth = 0, line = 1;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (c == '\n') ++line;
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return line;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return 0;
}

std::string JsonRecord::ErrorText(const std::exception& e) {
    // The message quotes the token it stopped at, which may be a whole long
    // string: a clear error line stays short.
    constexpr std::size_t kMaxChars = 240;
    const char* what = e.what();
    // "[json.exception.parse_error.101] parse error at ..." -> "parse error at ..."
    if (what[0] == '[') {
        if (const char* end = std::strstr(what, "] ")) what = end + 2;
    }
    std::string text = what;
    if (text.size() > kMaxChars) {
        std::size_t cut = kMaxChars;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8 characters
        text = text.substr(0, cut) + "...";
    }
    return text;
}

std::optional<nlohmann::ordered_json> JsonRecord::Parse(std::string_view text, std::size_t maxBytes,
                                                        std::string* error) {
    if (text.size() > maxBytes) {
        detail::SetError(error, "text of " + std::to_string(text.size()) + " bytes is over the limit of " +
                                    std::to_string(maxBytes) + " bytes");
        return std::nullopt;
    }
    return ParseText<nlohmann::ordered_json>(text, kMaxDepth, error);
}
