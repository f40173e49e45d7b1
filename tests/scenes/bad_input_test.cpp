// Hostile and careless input, one case each: broken scene files, deep JSON,
// absurd numbers, malformed automation lines, special files where the
// preferences live, and a scene too large to unload one root at a time. Each
// gets a clear error naming the file and field (or the line) and loses
// nothing: the scene, the tank and the saved progress stay as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../support/game_fixture.h"
#include "app/automation.h"
#include "platform/log.h"
#include "player/gun_controller.h"

namespace fs = std::filesystem;

namespace {

std::string Repeat(const std::string& s, int n) {
    std::string out;
    out.reserve(s.size() * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// `n` objects each the only child of the one before.
std::string NestedChildren(int n) {
    return R"({"objects":[)" + Repeat(R"({"name":"A","children":[)", n) + Repeat("]}", n) + "]}";
}

std::string BodyAt(const std::string& position, const std::string& scale) {
    return R"({"objects":[{"name":"Body","position":)" + position + R"(,"scale":)" + scale +
           R"(,"components":[{"type":"Rigidbody2D"},{"type":"BoxCollider2D"}]}]})";
}

std::string ManyRoots(int n) {
    std::string objects;
    for (int i = 0; i < n; ++i) objects += (i ? "," : "") + std::string(R"({"name":"R)") + std::to_string(i) + "\"}";
    return R"({"objects":[)" + objects + "]}";
}

class BadInput : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        PrefsStore::SetInt("stars", 40);
        Load("Scene_1");
        // The tank's gun held: its shots would come and go as roots of the level.
        if (GameObject* turret = world.FindByPath("Player/Tank-Body/Turret"))
            if (auto* gun = turret->GetComponent<GunController>()) gun->SetEnabled(false);
    }

    // What a case leaves to check: its error text, and whether it kept
    // everything it should have kept.
    struct Outcome {
        std::string error;
        bool keptEverything = false;
    };

    // A scene text that must be refused while the level stays loaded.
    Outcome Scene(const std::string& text) {
        Ref<GameObject> tank = world.Find("Player");
        const std::size_t roots = world.Roots().size();
        const bool loaded = world.LoadSceneFromText("bad", text, "scenes/bad.json");
        HeadlessDriver(world).Run(2);
        return {world.LastSceneError(), !loaded && tank && world.ActiveSceneName() == "Scene_1" &&
                                            world.Roots().size() == roots};
    }

    // An automation line that must be refused with the tank where it was.
    Outcome Line(const std::string& line) {
        const Vec3 before = world.Find("Player")->transform->Position();
        const auto answer = nlohmann::json::parse(Automation::Handle(world, line), nullptr, false);
        const Vec3 after = world.Find("Player")->transform->Position();
        const bool refused = answer.is_object() && answer.value("ok", true) == false;
        return {refused ? answer.value("error", "") : "accepted: " + answer.dump(),
                refused && after == before && std::isfinite(after.x)};
    }

    // The progress saved and read back once the store has met the case.
    bool ProgressKept() {
        PrefsStore::SetInt("level", 2);
        PrefsStore::Open(dataDir.string());
        return PrefsStore::GetInt("stars") == 40 && PrefsStore::GetInt("level") == 2;
    }
};

TEST_F(BadInput, EachCaseGetsAClearErrorAndLosesNothing) {
    struct Case {
        int number;
        const char* input;
        std::function<Outcome()> run;
        std::vector<std::string> errorParts;  // in the error line, or in the log for store cases
    };
    const Case cases[] = {
        {1, "a component type that is a number, with an override on its object",
         [this] {
             return Scene(R"({"objects":[{"name":"A","components":[{"type":5}]}],"overrides":{"A":{"Foo":{}}}})");
         },
         {"scenes/bad.json: A: a component entry needs a \"type\" (a string)"}},
        {2, "20,000 nested children",
         [this] { return Scene(NestedChildren(20000)); },
         {"scenes/bad.json: nested deeper than 256 levels at line 1"}},
        {3, "500,000 nested arrays as a position",
         [this] {
             return Scene(R"({"objects":[{"name":"A","position":)" + std::string(500000, '[') +
                            std::string(500000, ']') + "}]}");
         },
         {"scenes/bad.json: nested deeper than 256 levels at line 1"}},
        {4, "a body at [1e300, 0] with a box collider",
         [this] { return Scene(BodyAt("[1e300, 0]", "[1, 1]")); },
         {"scenes/bad.json: Body: position: [0]: number 1e+300 out of range"}},
        {5, "the same body with a scale of [1e39, 1]",
         [this] { return Scene(BodyAt("[0, 0]", "[1e39, 1]")); },
         {"scenes/bad.json: Body: scale: [0]: number 1e+39 out of range"}},
        {6, "an automation id of 200,000 nested arrays",
         [this] {
             return Line(R"({"cmd":"find","path":"Player","id":)" + std::string(200000, '[') +
                                 std::string(200000, ']') + "}");
         },
         {"a request must be one JSON object: nested deeper than 64 levels at line 1"}},
        {7, "prefs.json is a FIFO",
         [this] {
             fs::remove(dataDir / "prefs.json");
             EXPECT_EQ(::mkfifo((dataDir / "prefs.json").c_str(), 0600), 0);
             PrefsStore::Open(dataDir.string());  // must not wait for a writer
             const bool empty = !PrefsStore::HasKey("stars");
             PrefsStore::SetInt("stars", 40);
             return Outcome{"", empty && ProgressKept()};
         },
         {"prefs.json is unreadable (not a regular file (a FIFO))", "kept the unreadable file as"}},
        {8, "replacing a scene of 10,000 root objects",
         [this] {
             EXPECT_TRUE(world.LoadSceneFromText("Many", ManyRoots(10000), "scenes/Many.json"));
             Ref<GameObject> first = world.Find("R0"), last = world.Find("R9999");
             const bool loaded = first && last && world.Roots().size() >= 10000;
             const bool replaced = world.LoadSceneNow("Scene_1");
             return Outcome{"", loaded && replaced && !first && !last && world.Find("Player") &&
                                    !world.Find("R5000")};
         },
         {"scene \"Many\" loaded", "scene \"Scene_1\" loaded"}},
        {9, "stick with \"release\": \"yes\"",
         [this] {
             return Line(R"({"cmd":"stick","path":"joyStickController/LeftStick","release":"yes"})");
         },
         {"\"release\" must be true or false"}},
        {10, "set of Transform.localPosition to [1e39, 0]",
         [this] {
             return Line(
                 R"({"cmd":"set","path":"Player","component":"Transform","field":"localPosition","value":[1e39,0]})");
         },
         {"Transform.localPosition: [0]: number 1e+39 out of range"}},
        {11, "a folder named prefs.json.tmp in the data folder",
         [this] {
             fs::create_directory(dataDir / "prefs.json.tmp");
             PrefsStore::Open(dataDir.string());
             PrefsStore::SetInt("stars", 40);
             const bool kept = ProgressKept() && fs::is_directory(dataDir / "prefs.json.tmp");
             int temporaries = 0;
             for (const auto& e : fs::directory_iterator(dataDir))
                 temporaries += e.path().filename().string().rfind("prefs.json.tmp-", 0) == 0;
             return Outcome{"", kept && temporaries == 0};
         },
         {"prefs.json.tmp is in the way; saving through"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("case " + std::to_string(c.number) + ": " + c.input);
        log.Clear();
        const Outcome out = c.run();
        EXPECT_TRUE(out.keptEverything) << out.error;
        for (const std::string& part : c.errorParts)
            EXPECT_TRUE(out.error.find(part) != std::string::npos || log.Contains(part))
                << "missing \"" << part << "\" in: " << out.error;
        EXPECT_FALSE(log.Contains("could not save", LogLevel::Error));
    }
}

}  // namespace
