// Depth-checked JSON text: where text nests too deep (brackets in strings do
// not count), and the errors that name the line.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/json.h"

namespace {

TEST(JsonText, LineWhereTextFirstNestsTooDeep) {
    struct Case {
        const char* name;
        std::string text;
        int maxDepth;
        int line;  // 0: never too deep
    };
    const Case cases[] = {
        {"at the limit", "[[[]]]", 3, 0},
        {"one past it", "[[[[]]]]", 3, 1},
        {"objects and arrays count alike", R"({"a":[{"b":[]}]})", 3, 1},
        {"siblings do not add up", "[[[]],[[]],[[]]]", 3, 0},
        {"brackets in strings", R"(["[[[[{{{{"])", 1, 0},
        {"escaped quote keeps the string open", R"(["\"[[[["])", 1, 0},
        {"escaped backslash closes it", R"(["\\",[[]]])", 2, 1},
        {"the line of the deep part", "{\n \"a\": 1,\n \"b\": [[[\n1]]]}", 3, 3},
        {"stray closers do not go below zero", "]]]]][[[", 3, 0},
        {"500,000 arrays", std::string(500000, '['), 256, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JsonRecord::LineDeeperThan(c.text, c.maxDepth), c.line);
    }
}

TEST(JsonText, ParseRefusesWithTheLineAndNeverThrows) {
    struct Case {
        const char* name;
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"syntax", "{\n\"a\": x}", "not valid JSON: parse error at line 2, column 6"},
        {"empty", "", "not valid JSON: parse error at line 1, column 1"},
        {"trailing text", "{} {}", "not valid JSON: parse error at line 1, column 4"},
        {"bad UTF-8", "[\"\xff\"]", "not valid JSON: parse error"},
        {"too deep", "[\n" + std::string(100, '['), "nested deeper than 64 levels at line 2"},
        {"a long unended string", "[\"" + std::string(100000, 'x'), "not valid JSON: parse error at line 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(JsonRecord::ParseText<nlohmann::json>(c.text, JsonRecord::kMaxDepth, &error));
        // Only the start has to match, as the library's own details may follow. The library's
        // exception tag must be gone, and the message must stay short even for a string of 100,000
        // characters.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_EQ(error.find("[json.exception"), std::string::npos) << error;
        EXPECT_LT(error.size(), 300u);
        EXPECT_FALSE(JsonRecord::ParseText<nlohmann::ordered_json>(c.text, JsonRecord::kMaxDepth));
    }
    // Object, array and object make exactly the 3 levels allowed; the brackets inside the string
    // add none.
    auto j = JsonRecord::ParseText<nlohmann::ordered_json>(R"({"b":[1,{"c":null}],"a":"[{"})", 3);
    ASSERT_TRUE(j);
    EXPECT_EQ(j->dump(), R"({"b":[1,{"c":null}],"a":"[{"})");
}

}  // namespace
