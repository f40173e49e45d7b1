// Automation commands of the match: end the level.
#include "match/game_controller.h"
#include "platform/automation.h"
#include "platform/world.h"

namespace {
// {"cmd":"endGame","win":true}   ends the level as the boss's or the tank's death would
const AutomationCommand kEndGame("endGame", [](World& w, const Json& req, Json& ans, std::string& err) {
    if (!req.contains("win") || !req["win"].is_boolean()) {
        err = "missing \"win\" (true or false)";
        return false;
    }
    GameObject* o = w.Find("GameController");
    auto* gc = o ? o->GetComponent<GameController>() : nullptr;
    if (!gc) {
        err = "no GameController in this scene";
        return false;
    }
    gc->EndGame(req["win"].get<bool>());
    ans["end"] = gc->end;
    return true;
});
}  // namespace
