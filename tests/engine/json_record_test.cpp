/*
 * Checks that C++ records survive being written as JSON and read back, and that bad text is
 * refused with an error naming the place. A record lists its keys and member pointers in a static
 * Fields template, and that one list serves both writing and reading. Everything holds the
 * supported kinds of field, including lists and nested records, and most tests compare whole
 * records with ==. Read gives none at the first thing that does not fit, while
 * ReadKeepingWhatReads keeps what fits and lists the rest.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/json.h"

namespace {

enum class Colour : std::int32_t { Red = 0, Green = 1, Blue = 2 };
// One byte wide, so that 300 fits an int32 but not this enum; the range check has to use the
// enum's own underlying type.
enum class Tiny : std::int8_t { A = 0, B = 1 };

// The defaults are neither empty nor zero, so a field that kept its default can be told from one
// that was cleared.
struct Part {
    std::string name = "bolt";
    std::int32_t count = 3;
    bool operator==(const Part&) const = default;
    // The visitor gets each key with a pointer to its member. The order of the calls is the order
    // of the keys in the written text.
    template <class V>
    static void Fields(V& v) {
        v("name", &Part::name);
        v("count", &Part::count);
    }
};

struct Everything {
    bool flag = true;
    std::int32_t number = 42;
    float ratio = 0.5f;
    std::string text = "default";
    Colour colour = Colour::Green;
    Tiny tiny = Tiny::A;
    // std::vector<bool> packs its values and cannot give a bool& to an element, so reading this
    // list needs other handling than the lists below.
    std::vector<bool> flags;
    std::vector<std::int32_t> numbers;
    std::vector<float> ratios;
    std::vector<std::string> texts;
    std::vector<Colour> colours;
    Part part;
    std::vector<Part> parts;
    bool operator==(const Everything&) const = default;
    // A field missing from this list would be neither written nor read. The round trip would show
    // it, because Filled() changes each field from its default.
    template <class V>
    static void Fields(V& v) {
        v("flag", &Everything::flag);
        v("number", &Everything::number);
        v("ratio", &Everything::ratio);
        v("text", &Everything::text);
        v("colour", &Everything::colour);
        v("tiny", &Everything::tiny);
        v("flags", &Everything::flags);
        v("numbers", &Everything::numbers);
        v("ratios", &Everything::ratios);
        v("texts", &Everything::texts);
        v("colours", &Everything::colours);
        v("part", &Everything::part);
        v("parts", &Everything::parts);
    }
};

struct CallBackJson {
    std::string type, param, msg;
    template <class V>
    static void Fields(V& v) {
        v("type", &CallBackJson::type);
        v("param", &CallBackJson::param);
        v("msg", &CallBackJson::msg);
    }
};

// Gives each field a value other than its default, so a field lost on the way back cannot pass as
// equal. The values also sit at the edges: both int32 limits, a float near the largest, an empty
// string, and text with quotes, a newline, a tab, a backslash and non-ASCII characters.
Everything Filled() {
    Everything e;
    e.flag = false;
    e.number = std::numeric_limits<std::int32_t>::min();
    e.ratio = -0.1f;
    e.text = "你赢了 \"quoted\"\n\ttab \\ slash";
    e.colour = Colour::Blue;
    e.tiny = Tiny::B;
    e.flags = {true, false, true};
    e.numbers = {std::numeric_limits<std::int32_t>::max(), -1, 0};
    e.ratios = {1e-30f, 3.4e38f, 0.0f};
    e.texts = {"", "a", "分数: "};
    e.colours = {Colour::Red, Colour::Blue};
    e.part = {"nut", -7};
    e.parts = {{"x", 1}, {"y", 2}};
    return e;
}

// Needs ordered_json, which keeps keys as they stand in the text; plain nlohmann::json sorts them
// and would hide a wrong order.
std::vector<std::string> Keys(const nlohmann::ordered_json& j) {
    std::vector<std::string> keys;
    for (const auto& [k, v] : j.items()) keys.push_back(k);
    return keys;
}

TEST(JsonRecord, EveryFieldTypeRoundTripsWithKeysInDeclaredOrder) {
    const Everything original = Filled();
    const std::string text = JsonRecord::Write(original);
    std::string error;
    std::optional<Everything> back = JsonRecord::Read<Everything>(text, &error);
    ASSERT_TRUE(back.has_value()) << error;
    // Floats are compared exactly, so they must be written with enough digits to give back the
    // same value.
    EXPECT_EQ(*back, original);

    auto j = nlohmann::ordered_json::parse(text);
    EXPECT_EQ(Keys(j), (std::vector<std::string>{"flag", "number", "ratio", "text", "colour",
                                                 "tiny", "flags", "numbers", "ratios", "texts",
                                                 "colours", "part", "parts"}));
    EXPECT_EQ(Keys(j["part"]), (std::vector<std::string>{"name", "count"}));
    EXPECT_EQ(Keys(j["parts"][1]), (std::vector<std::string>{"name", "count"}));
    EXPECT_EQ(j["colour"], 2);  // enums are their integer value
}

TEST(JsonRecord, WritesCompactObject) {
    CallBackJson rec{"reward", "101", "ok"};
    EXPECT_EQ(JsonRecord::Write(rec), R"({"type":"reward","param":"101","msg":"ok"})");
}

TEST(JsonRecord, NonFiniteFloatsRoundTrip) {
    Everything e;
    // JSON has no number for infinity or NaN, so these need a form of their own in the text that
    // the reader understands.
    e.ratio = std::numeric_limits<float>::infinity();
    e.ratios = {-std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
    std::string error;
    auto back = JsonRecord::Read<Everything>(JsonRecord::Write(e), &error);
    ASSERT_TRUE(back.has_value()) << error;
    EXPECT_EQ(back->ratio, e.ratio);
    ASSERT_EQ(back->ratios.size(), 2u);
    EXPECT_EQ(back->ratios[0], e.ratios[0]);
    // NaN is not equal to itself, so it needs isnan, and the records as a whole cannot be compared
    // with ==.
    EXPECT_TRUE(std::isnan(back->ratios[1]));
}

TEST(JsonRecord, InvalidUtf8IsWrittenWithoutThrowing) {
    // The byte 0xFF never occurs in valid UTF-8. The literal is split because `b` is a hex digit
    // and would otherwise be taken into the escape.
    CallBackJson rec{
        "a\xff"
        "b",
        "1", ""};
    std::string text = JsonRecord::Write(rec);
    auto back = JsonRecord::Read<CallBackJson>(text);
    ASSERT_TRUE(back.has_value());
    // The bad byte comes back as EF BF BD, the UTF-8 form of the replacement character U+FFFD, and
    // its neighbours are kept.
    EXPECT_EQ(back->type,
              "a\xEF\xBF\xBD"
              "b");
}

TEST(JsonRecord, MissingFieldsKeepDefaultsAndUnknownKeysAreIgnored) {
    const Everything defaults;
    std::string error;
    auto empty = JsonRecord::Read<Everything>("{}", &error);
    ASSERT_TRUE(empty.has_value()) << error;
    EXPECT_EQ(*empty, defaults);

    auto partial = JsonRecord::Read<Everything>(
        R"({"number": 7, "part": {"count": 9}, "unknown": [1, {"x": null}]})", &error);
    ASSERT_TRUE(partial.has_value()) << error;
    Everything expected;
    expected.number = 7;
    expected.part.count = 9;  // the nested record's name keeps its default too
    EXPECT_EQ(*partial, expected);
}

// The text is a std::string because some cases build theirs at run time.
struct BadCase {
    const char* name;
    std::string text;
    const char* errorPart;  // the error must mention this
};

TEST(JsonRecord, MalformedInputGivesNoneAndAnError) {
    // The numbers sit just past a limit: 2147483648 is one over the int32 maximum,
    // 18446744073709551616 is 2^64 and so one over uint64, and 1e39 fits a double but not a float.
    // Errors name the full path with indexes from 0, so a bad name in the second part is
    // "parts[1].name".
    const std::vector<BadCase> cases = {
        {"not JSON", "hello", "not valid JSON"},
        {"empty", "", "not valid JSON"},
        {"truncated", R"({"text": "abc")", "not valid JSON"},
        {"trailing garbage", R"({} x)", "not valid JSON"},
        {"array", "[1, 2]", "object"},
        {"null", "null", "object"},
        {"string", R"("text")", "object"},
        {"string field as number", R"({"text": 5})", "\"text\""},
        {"bool field as number", R"({"flag": 1})", "\"flag\""},
        {"int field as string", R"({"number": "5"})", "\"number\""},
        {"int field as fraction", R"({"number": 1.5})", "\"number\""},
        {"int field as null", R"({"number": null})", "\"number\""},
        {"int over int32", R"({"number": 2147483648})", "\"number\""},
        {"int under int32", R"({"number": -2147483649})", "\"number\""},
        {"int over uint64", R"({"number": 18446744073709551616})", "\"number\""},
        {"float field as string", R"({"ratio": "half"})", "\"ratio\""},
        {"float over float range", R"({"ratio": 1e39})", "\"ratio\""},
        {"enum as name", R"({"colour": "Blue"})", "\"colour\""},
        {"enum over its range", R"({"tiny": 300})", "\"tiny\""},
        {"list as object", R"({"numbers": {}})", "\"numbers\""},
        {"list element", R"({"numbers": [1, "2"]})", "\"numbers[1]\""},
        {"nested field", R"({"part": {"count": true}})", "\"part.count\""},
        {"nested record as list", R"({"part": []})", "\"part\""},
        {"record in list", R"({"parts": [{"name": "a"}, {"name": 1}]})", "\"parts[1].name\""},
        {"too deep", std::string(100000, '['), "deeper"},
        {"oversized", "{\"text\": \"" + std::string(JsonRecord::kMaxTextBytes, 'a') + "\"}",
         "limit"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        std::optional<Everything> r = JsonRecord::Read<Everything>(c.text, &error);
        EXPECT_FALSE(r.has_value());
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        // No error slot: still no throw, still none.
        EXPECT_FALSE(JsonRecord::Read<Everything>(c.text).has_value());
    }
}

TEST(JsonRecord, TextJustUnderTheLimitIsRead) {
    // The text around the letters is 12 bytes, 10 before and 2 after, so the whole is exactly
    // kMaxTextBytes long and must still be read.
    std::string text = "{\"text\": \"" + std::string(JsonRecord::kMaxTextBytes - 12, 'a') + "\"}";
    ASSERT_LE(text.size(), JsonRecord::kMaxTextBytes);
    std::string error;
    auto r = JsonRecord::Read<Everything>(text, &error);
    ASSERT_TRUE(r.has_value()) << error;
    EXPECT_EQ(r->text.size(), JsonRecord::kMaxTextBytes - 12);
}

// Reading what reads: each field of the wrong type keeps its default, each
// list entry of the wrong type is left out, a nested record keeps its fields
// that read; each is named, in field order. Only text that is no JSON
// object at all gives none.
TEST(JsonRecord, ReadKeepingWhatReadsNamesWhatDoesNot) {
    struct Case {
        const char* text;
        std::vector<std::string> bad;
        Everything expected;
    };
    // Builds the expected record from the defaults plus one change, so a case states only what was
    // read.
    auto with = [](auto change) {
        Everything e;
        change(e);
        return e;
    };
    // Indexes in the names count entries in the text, not in the result: [1,"two",3,4.5] gives {1,
    // 3} and names numbers[1] and numbers[3]. A record in a list is dropped whole when one of its
    // fields is bad, so {"count":[]} is named parts[2], while the single `part` keeps its good
    // name and only part.count is named. Names follow the declared order, so colours[2] comes
    // before part though the text has them the other way round.
    const std::vector<Case> cases = {
        {R"({"number":7,"text":5})", {"text"}, with([](Everything& e) { e.number = 7; })},
        {R"({"flag":"yes","number":1e99,"ratio":"NaN","tiny":300})",
         {"flag", "number", "tiny"},
         with([](Everything& e) { e.ratio = std::numeric_limits<float>::quiet_NaN(); })},
        {R"({"numbers":[1,"two",3,4.5],"texts":"one"})",
         {"numbers[1]", "numbers[3]", "texts"},
         with([](Everything& e) {
             e.numbers = {1, 3};
         })},
        {R"({"part":{"name":"nut","count":"many"},"parts":[{"name":"a"},7,{"count":[]}]})",
         {"part.count", "parts[1]", "parts[2]"},
         with([](Everything& e) {
             e.part.name = "nut";
             e.parts = {Part{"a", 3}};
         })},
        {R"({"part":[],"colours":[0,2,"red"],"unknown":{}})",
         {"colours[2]", "part"},
         with([](Everything& e) {
             e.colours = {Colour::Red, Colour::Blue};
         })},
        {R"({"number":9})", {}, with([](Everything& e) { e.number = 9; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The old entry must be gone after the call, even when nothing is bad.
        std::vector<std::string> bad = {"stale"};
        std::string error;
        auto r = JsonRecord::ReadKeepingWhatReads<Everything>(c.text, &bad, &error);
        ASSERT_TRUE(r.has_value()) << error;
        EXPECT_EQ(bad, c.bad);
        Everything got = *r, expected = c.expected;
        // NaN would make equal records compare unequal, so where both ratios are NaN they are set
        // to 0 in the copies first.
        if (std::isnan(got.ratio) && std::isnan(expected.ratio)) got.ratio = expected.ratio = 0;
        EXPECT_EQ(got, expected);
    }
    for (const char* text : {"not json", "", "[1]", "null", "\"text\"", R"({"number":1)"}) {
        SCOPED_TRACE(text);
        std::vector<std::string> bad;
        std::string error;
        EXPECT_FALSE(JsonRecord::ReadKeepingWhatReads<Everything>(text, &bad, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(bad.empty());
    }
}

}  // namespace
