// Automation commands for driving a level: hold and move an on-screen stick.
#include "app/automation.h"
#include "platform/app.h"
#include "platform/input.h"
#include "platform/joystick.h"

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
    if (req.value("release", false)) {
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
    Vec2 d{req["x"].get<float>(), req["y"].get<float>()};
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
}  // namespace
