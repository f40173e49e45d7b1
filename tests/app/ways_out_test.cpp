// Every way out of a run goes through the application's quit step, and with
// it the profile's last save: a window close, back on the start screen, a
// "quit" request, the end of the automation's input, and a signal to end
// (SIGTERM) in each mode. The shop scene makes the profile; only the quit
// step writes a fresh one, with "firstOpen" false.
#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "support/game_fixture.h"
#include "support/program.h"
#include "window_run.h"

namespace {

using testsupport::Program;
using Json = nlohmann::json;

// Starts the program on the shop scene with its data in `dir`.
std::vector<std::string> ShopArgs(const testsupport::TempDir& dir, std::vector<std::string> mode) {
    mode.insert(mode.end(), {"--scene", "Shop", "--data-dir", dir.String()});
    return mode;
}

// Automation sessions: the answer to a first step shows the session is up.
int Automation(const testsupport::TempDir& dir, const std::function<int(Program&)>& end) {
    Program p(ShopArgs(dir, {"--automation"}));
    if (!p.Started()) return -2;
    const Json first = p.Ask(R"({"cmd":"step","frames":3})");
    if (first["ok"] != true) return -3;
    return end(p);
}

// A run whose log says the scene is loaded before it is asked to end.
int Signalled(const testsupport::TempDir& dir, std::vector<std::string> mode) {
    Program p(ShopArgs(dir, std::move(mode)), testsupport::Spawn{{}, {}, true});
    if (!p.Started() || !p.ReadUntil("scene \"Shop\" loaded")) return -2;
    p.Signal(SIGTERM);
    return p.Wait(false);
}

TEST(WaysOut, EveryWayOutRunsTheQuitStepAndSavesTheProfile) {
    const struct {
        const char* way;
        std::function<int(const testsupport::TempDir&)> run;
    } table[] = {
        {"a \"quit\" request",
         [](auto& dir) {
             return Automation(dir, [](Program& p) {
                 p.Ask(R"({"cmd":"quit"})");
                 return p.Wait(false);
             });
         }},
        {"the end of the automation's input",
         [](auto& dir) { return Automation(dir, [](Program& p) { return p.Wait(); }); }},
        {"back on the start screen",
         [](auto& dir) {
             return Automation(dir, [](Program& p) {
                 p.Ask(R"({"cmd":"load","scene":"MainMenu"})");
                 p.Ask(R"({"cmd":"key","key":"Back","action":"down"})");
                 const Json step = p.Ask(R"({"cmd":"step","frames":2})");
                 if (step["quit"] != true) return -4;
                 return p.Wait(false);
             });
         }},
        {"SIGTERM to an automation session waiting for its input",
         [](auto& dir) {
             return Automation(dir, [](Program& p) {
                 p.Signal(SIGTERM);
                 return p.Wait(false);
             });
         }},
        {"SIGTERM to a headless run",
         [](auto& dir) {
             return Signalled(dir, {"--headless", "--frames", "100000000"});
         }},
        {"SIGTERM to a window", [](auto& dir) { return Signalled(dir, {}); }},
        {"a window close",
         [](auto& dir) {
             return testsupport::RunWindowHere(dir.String(), "Shop", nullptr,
                                               [](World&, int frame) {
                                                   if (frame == 3)
                                                       testsupport::PushSdlEvent(SDL_QUIT);
                                               });
         }},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.way);
        testsupport::TempDir dir;
        EXPECT_EQ(row.run(dir), 0);
        const Json profile = testsupport::SavedProfile(dir.Path());
        if (!profile.is_object()) {
            ADD_FAILURE() << "no profile was saved";
            continue;
        }
        EXPECT_EQ(profile["firstOpen"], false);
    }
}

}  // namespace
