// Input state: what the drivers and the automation feed, as the game queries it.
//
// Per-frame flags (key down, pointer pressed/released) belong to the frame
// that follows the feed. Drivers clear them with InputFeed::EndFrame; flags
// also expire on their own once a later frame of the current world has
// begun, so a run of several frames after one feed reports them only once.
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/input.h"
#include "platform/world.h"

namespace {

constexpr std::size_t kMaxPointers = 32;  // fingers beyond this are ignored

struct State {
    std::vector<Input::Pointer> pointers;
    std::vector<std::int64_t> pointerStamp;  // frame of each pointer's last press/release
    std::array<bool, static_cast<std::size_t>(Key::Count)> held{};
    std::array<bool, static_cast<std::size_t>(Key::Count)> down{};
    std::array<std::int64_t, static_cast<std::size_t>(Key::Count)> keyStamp{};
    Vec2 padLeft, padRight;
    int primary = -1;  // id of the primary pointer, -1 if none
    Vec2 lastPrimaryPos;
};

State& S() {
    static State s;
    return s;
}

std::function<void(const InputEvent&)>& Observer() {
    static std::function<void(const InputEvent&)> o;
    return o;
}

void Tell(InputEvent::Kind kind, int id, Vec2 value, Key key = Key::A) {
    if (auto& o = Observer()) o(InputEvent{kind, id, value, key});
}

std::int64_t FrameNow() {
    World* w = World::Current();
    return w ? w->Timing().frameCount : 0;
}

// A flag fed at frame k counts during frames k (fed mid-frame) and k + 1.
bool Fresh(std::int64_t stamp) {
    std::int64_t now = FrameNow();
    return now == stamp || now == stamp + 1;
}

bool ValidKey(Key k) {
    auto i = static_cast<std::size_t>(k);
    return i < static_cast<std::size_t>(Key::Count);
}

bool Finite(Vec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// A gamepad stick's tilt, each axis held to [-1, 1]; a tilt that is not a
// number is passed by.
void SetPad(Vec2& pad, InputEvent::Kind kind, Vec2 v) {
    if (!Finite(v)) return;
    Tell(kind, 0, v);
    pad = {std::clamp(v.x, -1.0f, 1.0f), std::clamp(v.y, -1.0f, 1.0f)};
}

// Drops flags and released pointers whose frame is over.
void Age() {
    auto& s = S();
    for (std::size_t k = 0; k < s.down.size(); ++k)
        if (!Fresh(s.keyStamp[k])) s.down[k] = false;
    for (std::size_t i = 0; i < s.pointers.size();) {
        auto& p = s.pointers[i];
        if (!Fresh(s.pointerStamp[i])) {
            p.pressed = false;
            if (p.released) {
                s.pointers.erase(s.pointers.begin() + static_cast<long>(i));
                s.pointerStamp.erase(s.pointerStamp.begin() + static_cast<long>(i));
                continue;
            }
        }
        ++i;
    }
}

Input::Pointer* FindPointer(int id) {
    for (auto& p : S().pointers)
        if (p.id == id) return &p;
    return nullptr;
}

// The held mouse, else the first finger still down; else the hovering mouse.
void ChoosePrimary() {
    auto& s = S();
    if (s.primary >= 0)
        if (auto* p = FindPointer(s.primary); p && p->down) return;
    s.primary = -1;
    if (auto* m = FindPointer(0); m && m->down) {
        s.primary = 0;
        return;
    }
    for (auto& p : s.pointers)
        if (p.down) {
            s.primary = p.id;
            return;
        }
    if (FindPointer(0)) s.primary = 0;
}

}  // namespace

namespace Input {

bool GetPointerHeld() {
    Age();
    for (auto& p : S().pointers)
        if (p.down) return true;
    return false;
}

Vec2 PointerPosition() {
    Age();
    auto& s = S();
    ChoosePrimary();
    if (s.primary >= 0)
        if (auto* p = FindPointer(s.primary)) s.lastPrimaryPos = p->position;
    return s.lastPrimaryPos;
}

bool GetKey(Key k) {
    return ValidKey(k) && S().held[static_cast<std::size_t>(k)];
}

bool GetKeyDown(Key k) {
    if (!ValidKey(k)) return false;
    Age();
    return S().down[static_cast<std::size_t>(k)];
}

bool BackPressed() {
    return GetKeyDown(Key::Escape) || GetKeyDown(Key::Back);
}

Vec2 GamepadLeftStick() {
    return S().padLeft;
}
Vec2 GamepadRightStick() {
    return S().padRight;
}

const std::vector<Pointer>& Pointers() {
    Age();
    return S().pointers;
}

}  // namespace Input

namespace InputFeed {

void SetObserver(std::function<void(const InputEvent&)> observer) {
    Observer() = std::move(observer);
}

void Feed(const InputEvent& e) {
    using K = InputEvent::Kind;
    switch (e.kind) {
        case K::PointerDown:
            PointerDown(e.id, e.value);
            break;
        case K::PointerMove:
            PointerMove(e.id, e.value);
            break;
        case K::PointerUp:
            PointerUp(e.id, e.value);
            break;
        case K::KeyDown:
            KeyDown(e.key);
            break;
        case K::KeyUp:
            KeyUp(e.key);
            break;
        case K::GamepadLeft:
            SetGamepadLeft(e.value);
            break;
        case K::GamepadRight:
            SetGamepadRight(e.value);
            break;
    }
}

void PointerDown(int id, Vec2 pos) {
    if (id < 0 || !Finite(pos)) return;
    Tell(InputEvent::Kind::PointerDown, id, pos);
    Age();
    auto& s = S();
    Input::Pointer* p = FindPointer(id);
    if (!p) {
        if (s.pointers.size() >= kMaxPointers) return;
        s.pointers.push_back({id, pos, false, false, false, pos});
        s.pointerStamp.push_back(0);
        p = &s.pointers.back();
    }
    p->position = pos;
    p->pressPosition = pos;
    p->down = true;
    p->pressed = true;
    p->released = false;
    s.pointerStamp[static_cast<std::size_t>(p - s.pointers.data())] = FrameNow();
    ChoosePrimary();
    if (s.primary == id) s.lastPrimaryPos = pos;
}

void PointerMove(int id, Vec2 pos) {
    if (id < 0 || !Finite(pos)) return;
    Tell(InputEvent::Kind::PointerMove, id, pos);
    auto& s = S();
    if (Input::Pointer* p = FindPointer(id)) {
        p->position = pos;
    } else if (id == 0) {
        // The mouse is known while it hovers, without a button held.
        if (s.pointers.size() >= kMaxPointers) return;
        s.pointers.push_back({0, pos, false, false, false, pos});
        s.pointerStamp.push_back(FrameNow());
    }
    if (s.primary == id || (id == 0 && s.primary < 0)) s.lastPrimaryPos = pos;
}

void PointerUp(int id, Vec2 pos) {
    Tell(InputEvent::Kind::PointerUp, id, pos);
    Age();
    auto& s = S();
    Input::Pointer* p = FindPointer(id);
    if (!p || !p->down) return;
    if (Finite(pos)) p->position = pos;
    p->down = false;
    p->released = true;
    s.pointerStamp[static_cast<std::size_t>(p - s.pointers.data())] = FrameNow();
    if (s.primary == id) s.lastPrimaryPos = p->position;
}

void KeyDown(Key k) {
    if (!ValidKey(k)) return;
    Tell(InputEvent::Kind::KeyDown, 0, {}, k);
    Age();
    auto& s = S();
    auto i = static_cast<std::size_t>(k);
    if (!s.held[i]) s.down[i] = true;
    s.held[i] = true;
    s.keyStamp[i] = FrameNow();
}

void KeyUp(Key k) {
    if (!ValidKey(k)) return;
    Tell(InputEvent::Kind::KeyUp, 0, {}, k);
    S().held[static_cast<std::size_t>(k)] = false;
}

void SetGamepadLeft(Vec2 v) {
    SetPad(S().padLeft, InputEvent::Kind::GamepadLeft, v);
}

void SetGamepadRight(Vec2 v) {
    SetPad(S().padRight, InputEvent::Kind::GamepadRight, v);
}

void ConsumeKeyDown(Key k) {
    if (!ValidKey(k)) return;
    Age();
    S().down[static_cast<std::size_t>(k)] = false;
}

void EndFrame() {
    auto& s = S();
    s.down.fill(false);
    for (std::size_t i = 0; i < s.pointers.size();) {
        if (s.pointers[i].released) {
            s.pointers.erase(s.pointers.begin() + static_cast<long>(i));
            s.pointerStamp.erase(s.pointerStamp.begin() + static_cast<long>(i));
            continue;
        }
        s.pointers[i].pressed = false;
        ++i;
    }
    ChoosePrimary();
}

void Reset() {
    S() = State{};
}

}  // namespace InputFeed
