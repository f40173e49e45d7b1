// Bounded parsing of JSON text for records and the preferences file.
#include <exception>

#include "platform/json.h"

namespace {

// Deepest nesting of arrays and objects, brackets inside strings ignored.
// Stops counting once past the limit.
int NestingDepth(std::string_view text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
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
            if (++depth > deepest) deepest = depth;
            if (deepest > limit) break;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

}  // namespace

std::optional<nlohmann::ordered_json> JsonRecord::Parse(std::string_view text, std::size_t maxBytes,
                                                        std::string* error) {
    using detail::SetError;
    if (text.size() > maxBytes) {
        SetError(error, "text of " + std::to_string(text.size()) + " bytes is over the limit of " +
                            std::to_string(maxBytes) + " bytes");
        return std::nullopt;
    }
    if (NestingDepth(text, kMaxDepth) > kMaxDepth) {
        SetError(error, "text is nested deeper than " + std::to_string(kMaxDepth) + " levels");
        return std::nullopt;
    }
    try {
        return nlohmann::ordered_json::parse(text.begin(), text.end());
    } catch (const nlohmann::ordered_json::exception& e) {
        SetError(error, std::string("not valid JSON: ") + e.what());
    } catch (const std::exception& e) {
        SetError(error, std::string("could not parse JSON: ") + e.what());
    }
    return std::nullopt;
}
