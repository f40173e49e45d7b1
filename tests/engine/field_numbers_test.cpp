// Numbers written into component fields from scene data or the automation's
// "set": finite, within 1e9, integers within their type (no wrap-around of
// values above the signed range); a refused value leaves the field as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/field_json.h"
#include "platform/physics.h"
#include "platform/world.h"
#include "test_components.h"

namespace {

TEST(FieldNumbers, OutOfRangeValuesAreRefusedAndTheFieldKept) {
    struct Case {
        const char* component;
        const char* field;
        const char* value;
        const char* error;  // empty: accepted
    };
    // The integers sit at the edges where a plain cast would go wrong: 2147483648 is one above the
    // signed 32-bit maximum, 18446744073709551615 would turn into -1, and 4294967296 would be cut
    // to 0. 1e39 is a valid double but too large for a float.
    const Case cases[] = {
        {"TestTuning", "speed", "1e9", ""},
        {"TestTuning", "speed", "-1e9", ""},
        {"TestTuning", "speed", "1.5e9", "TestTuning.speed: number 1500000000.0 out of range (-1e9 to 1e9)"},
        {"TestTuning", "speed", "1e39", "TestTuning.speed: number 1e+39 out of range"},
        {"TestTuning", "speed", "\"fast\"", "TestTuning.speed: expected a number"},
        {"TestTuning", "count", "2147483647", ""},
        {"TestTuning", "count", "2147483648", "TestTuning.count: integer 2147483648 out of range"},
        {"TestTuning", "count", "18446744073709551615", "TestTuning.count: integer 18446744073709551615 out of range"},
        {"TestTuning", "count", "1.5", "TestTuning.count: expected an integer"},
        {"TestTuning", "list", "[1, 9223372036854775808]", "TestTuning.list: [1]: integer 9223372036854775808 out of range"},
        {"TestTuning", "offset", "[1, 2]", ""},
        {"TestTuning", "offset", "[0, -1e300, 0]", "TestTuning.offset: [1]: number -1e+300 out of range"},
        {"TestTuning", "offset", "[0, \"y\"]", "TestTuning.offset: expected [x, y, z]"},
        {"TestTuning", "tint", "[2e9, 0, 0]", "TestTuning.tint: [0]: number 2000000000.0 out of range"},
        {"TestTuning", "turn", "1e10", "TestTuning.turn: number 10000000000.0 out of range"},
        {"TestTuning", "turn", "[0, 0, 0, 1e39]", "TestTuning.turn: [3]: number 1e+39 out of range"},
        {"Rigidbody2D", "bodyType", "2", ""},
        {"Rigidbody2D", "bodyType", "4294967296", "Rigidbody2D.bodyType: integer 4294967296 out of range"},
        {"Rigidbody2D", "mass", "1e300", "Rigidbody2D.mass: number 1e+300 out of range"},
        {"BoxCollider2D", "size", "[1e39, 1]", "BoxCollider2D.size: [0]: number 1e+39 out of range"},
        {"Transform", "localScale", "[1, 1e39, 1]", "Transform.localScale: [1]: number 1e+39 out of range"},
    };
    // One object serves the whole table, so an accepted value stays in its field for the rows that
    // follow.
    World world;
    GameObject* o = world.CreateObject("Holder");
    // The transform comes with the object; the other three components are added to it.
    Component* comps[] = {o->AddComponent<TestTuning>(), o->AddComponent<Rigidbody2D>(),
                          o->AddComponent<BoxCollider2D>(), o->transform};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.component) + "." + c.field + " = " + c.value);
        Component* comp = nullptr;
        for (Component* k : comps)
            if (std::string(k->TypeName()) == c.component) comp = k;
        ASSERT_NE(comp, nullptr);
        // Taken anew for each row, so a refusal is measured against the last accepted value: speed
        // must still be -1e9 after 1.5e9 is refused.
        const Json before = *WriteField(*comp, c.field);
        std::string error;
        const bool ok = ReadField(*comp, c.field, Json::parse(c.value), error);
        EXPECT_EQ(ok, *c.error == '\0') << error;
        if (ok) continue;
        // rfind from position 0 finds the text only at the very start, so a row may give just the
        // beginning of the message.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        // This also rules out half-written vectors. [0, -1e300, 0] fails at its second element,
        // and the x of 1 set by the earlier [1, 2] must survive.
        EXPECT_EQ(*WriteField(*comp, c.field), before);
    }
}

TEST(FieldNumbers, SceneLayersStayWithinThePhysicsLayers) {
    struct Case {
        const char* layer;
        const char* error;  // empty: loads
    };
    // Layers run from 0 to 31. 4294967296 does not fit 32 bits and would pass as layer 0 if it
    // were cut down before the range check.
    const Case cases[] = {
        {"31", ""},
        {"32", "scenes/l.json: A: layer: integer 32 out of range (0 to 31)"},
        {"-1", "scenes/l.json: A: layer: integer -1 out of range (0 to 31)"},
        {"4294967296", "scenes/l.json: A: layer: integer 4294967296 out of range"},
        {"\"top\"", "scenes/l.json: A: layer: expected an integer"},
    };
    World world;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        // The layer is pasted into the JSON as it stands, so each entry is a literal, and the
        // string case has to bring its own quotes.
        const std::string text = std::string(R"({"objects":[{"name":"A","layer":)") + c.layer + "}]}";
        EXPECT_EQ(world.LoadSceneFromText("l", text, "scenes/l.json"), *c.error == '\0');
        // The message leads with the path given to the loader, then the object's name and the
        // field.
        EXPECT_EQ(world.LastSceneError().rfind(c.error, 0), 0u) << world.LastSceneError();
    }
}

}  // namespace
