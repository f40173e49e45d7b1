// Automation commands for driving a level: hold and move an on-screen stick,
// hurt the tank, end the level.
#include "app/automation.h"
#include "match/game_controller.h"
#include "platform/app.h"
#include "platform/input.h"
#include "platform/joystick.h"
#include "platform/world.h"
#include "player/player_controller.h"

namespace {
// Virtual fingers of the automation, one per stick path.
constexpr int kFirstFinger = 2001;
std::vector<std::string>& Held() {
    static std::vector<std::string> held;
    return held;
}
int FingerFor(const std::string& path) {
    auto& h = Held();
    for (std::size_t i = 0; i < h.size(); ++i)
        if (h[i] == path) return kFirstFinger + static_cast<int>(i);
    h.push_back(path);
    return kFirstFinger + static_cast<int>(h.size() - 1);
}

// {"cmd":"stick","path":"joyStickController/LeftStick","x":1,"y":0}   hold at a deflection
// {"cmd":"stick","path":"joyStickController/LeftStick","release":true}
// A stick not held yet is pressed at its centre and one frame runs before
// the finger moves, as a real touch would.
const AutomationCommand kStick("stick", [](World& w, const Json& req, Json& ans, std::string& err) {
    std::string path;
    if (!Automation::GetString(req, "path", path, err)) return false;
    GameObject* o = w.FindByPath(path);
    Joystick* stick = o ? o->GetComponent<Joystick>() : nullptr;
    if (!stick || !stick->background) {
        err = "no usable joystick at \"" + path + "\"";
        return false;
    }
    const int id = FingerFor(path);
    Rect r = stick->background->GetScreenRect();
    bool down = false;
    for (const auto& p : Input::Pointers())
        if (p.id == id && p.down) down = true;
    bool release = false;
    if (!Automation::GetBool(req, "release", release, err)) return false;
    if (release) {
        if (down) {
            InputFeed::PointerUp(id, r.Center());
            HeadlessDriver(w).Step();
        }
        ans["input"] = Json::array({stick->input.x, stick->input.y});
        return true;
    }
    if (!req.contains("x") || !req.contains("y") || !req["x"].is_number() || !req["y"].is_number()) {
        err = "missing numbers \"x\" and \"y\" (the deflection, -1..1)";
        return false;
    }
    Vec2 d;
    if (!Automation::GetNumber(req, "x", d.x, err, -1e6f, 1e6f) || !Automation::GetNumber(req, "y", d.y, err, -1e6f, 1e6f))
        return false;
    if (d.Length() > 1) d = d.Normalized();
    if (!down) {
        InputFeed::PointerDown(id, r.Center());
        HeadlessDriver(w).Step();
        r = stick->background->GetScreenRect();
    }
    InputFeed::PointerMove(id, r.Center() + Vec2{d.x * r.width * 0.5f, d.y * r.height * 0.5f});
    HeadlessDriver(w).Step();
    ans["input"] = Json::array({stick->input.x, stick->input.y});
    ans["horizontal"] = stick->Horizontal();
    ans["vertical"] = stick->Vertical();
    return true;
});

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
