// Automation commands for input and the interface:
//   {"cmd":"pointer","action":"down"|"move"|"up","id":0,"x":640,"y":360}
//   {"cmd":"key","key":"A","action":"down"|"up"}
//   {"cmd":"click","path":"Canvas/Panel/NextButton"}
//   {"cmd":"rect","path":"Canvas/JoyStick/Left"}
//   {"cmd":"stick","path":"Canvas/JoyStick/Left","x":1,"y":0}
// Positions are game-view pixels, origin bottom-left, y up.
#include <array>
#include <cmath>
#include <string_view>

#include "app/automation.h"
#include "platform/app.h"
#include "platform/input.h"
#include "platform/joystick.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

// Names match exactly, case included: "a" finds nothing. The handler for "key" keeps a pointer
// into this table, which lives as long as the program.
constexpr std::array<std::pair<std::string_view, Key>, 12> kKeys{{{"A", Key::A},
                                                                  {"D", Key::D},
                                                                  {"W", Key::W},
                                                                  {"S", Key::S},
                                                                  {"Left", Key::Left},
                                                                  {"Right", Key::Right},
                                                                  {"Up", Key::Up},
                                                                  {"Down", Key::Down},
                                                                  {"Space", Key::Space},
                                                                  {"Escape", Key::Escape},
                                                                  {"Back", Key::Back},
                                                                  {"Enter", Key::Enter}}};

// Leaves out untouched on failure, and err says whether the number was missing or out of range.
bool GetNumber(const Json& req, const char* key, float& out, std::string& err) {
    if (!req.contains(key) || !req[key].is_number()) {
        err = std::string("missing number \"") + key + "\"";
        return false;
    }
    double v = req[key].get<double>();
    // Tested as a double, before the narrowing to float: infinities, NaN and sizes above ten
    // million are refused here, so the cast below gets a finite value that a float can hold.
    if (!std::isfinite(v) || std::fabs(v) > 1e7) {
        err = std::string("\"") + key + "\" is out of range";
        return false;
    }
    out = static_cast<float>(v);
    return true;
}

// The T on the object at the request's "path"; none with `err` set.
template <class T>
T* ComponentAt(World& w, const Json& req, const char* typeName, std::string& path, std::string& err) {
    // The path goes back to the caller too, which uses it in its own errors and answers.
    if (!Automation::GetString(req, "path", path, err)) return nullptr;
    GameObject* o = w.FindByPath(path);
    if (!o) {
        err = "no object \"" + path + "\"";
        return nullptr;
    }
    // On a null here err is already filled, so callers just return false.
    T* c = o->GetComponent<T>();
    if (!c) err = "object \"" + path + "\" has no " + typeName;
    return c;
}

// The centre is given ready made, so that a script can pass it straight to "pointer", which uses
// the same pixels.
Json RectJson(const Rect& r) {
    return Json{{"x", r.x},
                {"y", r.y},
                {"width", r.width},
                {"height", r.height},
                {"center", Json::array({r.Center().x, r.Center().y})}};
}

// Feeds one pointer event and runs no frame itself. Everything in the request is read before the
// action is matched, so a bad request feeds nothing.
const AutomationCommand kPointer("pointer", [](World&, const Json& req, Json& ans,
                                               std::string& err) {
    std::string action;
    if (!Automation::GetString(req, "action", action, err)) return false;
    long long id = 0;
    // A request without "id" means pointer 0. The bounds 0 to 31 keep these ids apart from the
    // stick fingers, which count up from 2001.
    if (req.contains("id") && !Automation::GetInt(req, "id", id, err, 0, 31)) return false;
    float x = 0, y = 0;
    if (!GetNumber(req, "x", x, err) || !GetNumber(req, "y", y, err)) return false;
    const int pid = static_cast<int>(id);
    if (action == "down") {
        InputFeed::PointerDown(pid, {x, y});
    } else if (action == "move") {
        InputFeed::PointerMove(pid, {x, y});
    } else if (action == "up") {
        InputFeed::PointerUp(pid, {x, y});
    } else {
        err = "\"action\" must be \"down\", \"move\" or \"up\"";
        return false;
    }
    ans["id"] = pid;
    ans["held"] = Input::GetPointerHeld();
    return true;
});

const AutomationCommand kKey("key", [](World&, const Json& req, Json& ans, std::string& err) {
    std::string name, action;
    if (!Automation::GetString(req, "key", name, err) ||
        !Automation::GetString(req, "action", action, err))
        return false;
    const Key* key = nullptr;
    // Bound by reference, so that key points at the table's entry and stays valid after the loop.
    for (auto& [n, k] : kKeys)
        if (n == name) key = &k;
    if (!key) {
        err = "unknown key \"" + name + "\"";
        return false;
    }
    if (action == "down") {
        InputFeed::KeyDown(*key);
    } else if (action == "up") {
        InputFeed::KeyUp(*key);
    } else {
        err = "\"action\" must be \"down\" or \"up\"";
        return false;
    }
    // Answers with the name as it was sent, and with the key's state as the input reports it right
    // after the event.
    ans["key"] = name;
    ans["held"] = Input::GetKey(*key);
    return true;
});

const AutomationCommand kClick("click", [](World& w, const Json& req, Json& ans, std::string& err) {
    std::string path;
    auto* b = ComponentAt<Button>(w, req, "Button", path, err);
    if (!b) return false;
    GameObject* o = b->gameObject;
    // Tested before the click, so that a hidden button gets an error of its own, apart from one
    // that refuses the click.
    if (!o->ActiveInHierarchy()) {
        err = "button \"" + path + "\" is not active";
        return false;
    }
    if (!b->Click()) {
        err = "button \"" + path + "\" is not interactable";
        return false;
    }
    ans["clicked"] = path;
    return true;
});

// Answers for inactive objects as well, unlike "click", and reports the state in "active" instead
// of failing.
const AutomationCommand kRect("rect", [](World& w, const Json& req, Json& ans, std::string& err) {
    std::string path;
    auto* rt = ComponentAt<RectTransform>(w, req, "RectTransform", path, err);
    if (!rt) return false;
    GameObject* o = rt->gameObject;
    ans["rect"] = RectJson(rt->GetScreenRect());
    ans["active"] = o->ActiveInHierarchy();
    return true;
});

// Virtual fingers of the automation, one per stick path.
constexpr int kFirstFinger = 2001;
// The paths given a finger so far; a path's index here sets its finger's id. Entries are not
// removed on release, since that would shift the ids of the paths after them.
std::vector<std::string>& Held() {
    static std::vector<std::string> held;
    return held;
}
// The first path gets 2001, the second 2002, and a path seen before gets its old id again, so a
// later command moves or lifts the same finger.
int FingerFor(const std::string& path) {
    auto& h = Held();
    for (std::size_t i = 0; i < h.size(); ++i)
        if (h[i] == path) return kFirstFinger + static_cast<int>(i);
    h.push_back(path);
    return kFirstFinger + static_cast<int>(h.size() - 1);
}

// {"cmd":"stick","path":"Canvas/JoyStick/Left","x":1,"y":0}   hold at a deflection
// {"cmd":"stick","path":"Canvas/JoyStick/Left","release":true}
// A stick not held yet is pressed at its centre and one frame runs before
// the finger moves, as a real touch would.
const AutomationCommand kStick("stick", [](World& w, const Json& req, Json& ans, std::string& err) {
    std::string path;
    if (!Automation::GetString(req, "path", path, err)) return false;
    GameObject* o = w.FindByPath(path);
    Joystick* stick = o ? o->GetComponent<Joystick>() : nullptr;
    // The background is required because its screen rectangle gives both the point to press and
    // the reach of the stick.
    if (!stick || !stick->background) {
        err = "no usable joystick at \"" + path + "\"";
        return false;
    }
    const int id = FingerFor(path);
    Rect r = stick->background->GetScreenRect();
    bool down = false;
    // Asks the input itself rather than a flag kept here: a pause resets the input, and the next
    // command must then press again instead of moving a finger that is no longer down.
    for (const auto& p : Input::Pointers())
        if (p.id == id && p.down) down = true;
    bool release = false;
    if (!Automation::GetBool(req, "release", release, err)) return false;
    if (release) {
        // Releasing a stick that is not held succeeds, feeds nothing and runs no frame. Otherwise
        // one frame runs after the lift, so the answer shows the stick after it.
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
    // The bounds are wide on purpose: a deflection longer than 1 is shortened below, not refused.
    if (!Automation::GetNumber(req, "x", d.x, err, -1e6f, 1e6f) || !Automation::GetNumber(req, "y", d.y, err, -1e6f, 1e6f))
        return false;
    // Keeps the direction and cuts the length to 1: x 3, y 4 becomes 0.6, 0.8, while 0.3, 0.4
    // stays as it is.
    if (d.Length() > 1) d = d.Normalized();
    if (!down) {
        InputFeed::PointerDown(id, r.Center());
        HeadlessDriver(w).Step();
        // Measured again, since the frame just run may have moved the base, and the drag must
        // start from where it is now.
        r = stick->background->GetScreenRect();
    }
    // Half the base's size is a full deflection: on a base 200 pixels wide and high, 0.6, 0.8 puts
    // the finger 60 to the right of the centre and 80 above it.
    InputFeed::PointerMove(id, r.Center() + Vec2{d.x * r.width * 0.5f, d.y * r.height * 0.5f});
    // The stick takes in the move during this frame, so the values below are read after it. A
    // fresh press thus costs two frames, a stick already held one.
    HeadlessDriver(w).Step();
    ans["input"] = Json::array({stick->input.x, stick->input.y});
    ans["horizontal"] = stick->Horizontal();
    ans["vertical"] = stick->Vertical();
    return true;
});

}  // namespace
