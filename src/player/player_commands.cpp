// Automation commands of the tank: hurt it as an enemy weapon would.
#include <cstdint>

#include "platform/automation.h"
#include "platform/game_object.h"
#include "player/player_controller.h"

namespace {
// {"cmd":"hurt","damage":25}   the tank takes a hit, as from a bomb
const AutomationCommand kHurt("hurt", [](World&, const Json& req, Json& ans, std::string& err) {
    long long damage = 0;
    if (!Automation::GetInt(req, "damage", damage, err, -1000000, 1000000)) return false;
    PlayerController* tank = PlayerController::Instance.get();
    if (!tank) {
        err = "no tank in this scene";
        return false;
    }
    tank->Hurt(static_cast<int>(damage));
    ans["HP"] = tank->HP;
    ans["active"] = tank->gameObject->ActiveSelf();
    return true;
});
}  // namespace
