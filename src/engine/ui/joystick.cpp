// The on-screen joystick.
#include "platform/joystick.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/registry.h"

#include <cmath>

namespace {
// Turns one finger's drag into a direction vector and moves a handle to match. A press records the
// pointer id and goes through the same path as a drag: OnDrag converts screen pixels to a fraction
// of the background's radius, and SetInput limits it by axis, dead zone and length. Start must
// have found a canvas, background and handle first. Update ends the hold when the input state no
// longer shows that pointer down.
const Registered<Joystick> kJoystick("Joystick");
constexpr Vec2 kCentre{0.5f, 0.5f};
}  // namespace

void Joystick::SetHandleRange(float v) {
    handleRange = std::fabs(v);
}
void Joystick::SetDeadZone(float v) {
    deadZone = std::fabs(v);
}

void Joystick::Start() {
    // Values that arrive without the setters, as Describe allows, may be negative, so the sign is
    // dropped again here.
    handleRange = std::fabs(handleRange);
    deadZone = std::fabs(deadZone);
    canvas_.reset();
    for (Transform* t = transform; t && !canvas_; t = t->Parent())
        if (auto* c = t->gameObject->GetComponent<Canvas>()) canvas_ = c;
    if (!canvas_) {
        Log::Error("The Joystick is not placed inside a canvas");
        return;
    }
    if (!background || !handle) {
        Log::Error("Joystick \"" + transform->Path() + "\" needs a background and a handle");
        canvas_.reset();
        return;
    }
    // OnDrag takes the background's local origin as the stick's centre, which holds only while its
    // pivot is in the middle.
    background->pivot = kCentre;
    handle->anchorMin = kCentre;
    handle->anchorMax = kCentre;
    handle->pivot = kCentre;
    handle->anchoredPosition = {0, 0};
}

void Joystick::OnPointerDown(const PointerEventData& e) {
    pointer_ = e.pointerId;
    OnDrag(e);
}

void Joystick::OnDrag(const PointerEventData& e) {
    if (!IsUsable()) return;
    Vec2 radius = background->Size() * 0.5f;
    float scale = canvas_->ScaleFactor();
    Vec2 centre = background->LocalToScreen({0, 0});
    Vec2 d = e.position - centre;
    float rx = radius.x * scale, ry = radius.y * scale;
    // An axis with almost no size reads 0 instead of dividing by zero. With a background 200 wide
    // at scale 2, rx is 200, so a drag 100 pixels right gives 0.5.
    SetInput({rx > 1e-6f ? d.x / rx : 0.0f, ry > 1e-6f ? d.y / ry : 0.0f});
}

void Joystick::SetInput(Vec2 raw) {
    if (!IsUsable()) return;
    const Vec2 radius = background->Size() * 0.5f;
    input = raw;
    // The unused axis is cleared before the length is taken, so (0.1, 0.9) on a horizontal stick
    // with dead zone 0.2 counts as 0.1 and reads zero.
    if (axisOptions == AxisOptions::Horizontal) input.y = 0;
    if (axisOptions == AxisOptions::Vertical) input.x = 0;
    HandleInput(input.Length(), input.Normalized(), radius, cam_);
    handle->anchoredPosition = Vec2::Scale(input, radius) * handleRange;
}

void Joystick::OnPointerUp(const PointerEventData&) {
    pointer_ = -1;
    input = {0, 0};
    if (handle) handle->anchoredPosition = {0, 0};
}

void Joystick::Update() {
    if (pointer_ < 0) return;
    for (const Input::Pointer& p : Input::Pointers())
        if (p.id == pointer_ && p.down) return;
    PointerEventData e;
    e.pointerId = pointer_;
    e.position = background ? background->LocalToScreen({0, 0}) : Vec2{};
    OnPointerUp(e);
}

void Joystick::HandleInput(float magnitude, Vec2 normalised, Vec2 /*radius*/, Camera* /*cam*/) {
    // Nothing is rescaled past the dead zone: the value jumps from 0 to just above deadZone.
    if (magnitude > deadZone) {
        if (magnitude > 1) input = normalised;
    } else {
        input = {0, 0};
    }
}

float Joystick::SnapFloat(float value, AxisOptions snapAxis) const {
    if (value == 0) return value;
    const float sign = value > 0 ? 1.0f : -1.0f;
    if (axisOptions != AxisOptions::Both) return sign;
    const float angle = Vec2::Angle(input, {0, 1});
    // Each axis is dropped within 22.5 degrees of the other, giving eight directions: (0.3, 0.9)
    // lies about 18 degrees from up, so x snaps to 0 and y to 1.
    if (snapAxis == AxisOptions::Horizontal) return (angle < 22.5f || angle > 157.5f) ? 0.0f : sign;
    if (snapAxis == AxisOptions::Vertical) return (angle > 67.5f && angle < 112.5f) ? 0.0f : sign;
    return value;
}

float Joystick::Horizontal() const {
    return snapX ? SnapFloat(input.x, AxisOptions::Horizontal) : input.x;
}

float Joystick::Vertical() const {
    return snapY ? SnapFloat(input.y, AxisOptions::Vertical) : input.y;
}

Vec2 Joystick::ScreenPointToAnchoredPosition(Vec2 screen) const {
    return background ? background->ScreenToAnchoredPosition(screen) : Vec2{};
}

void Joystick::Describe(Fields<Joystick>& f) {
    f("handleRange", &Joystick::handleRange);
    f("deadZone", &Joystick::deadZone);
    f("axisOptions", &Joystick::axisOptions);
    f("snapX", &Joystick::snapX);
    f("snapY", &Joystick::snapY);
    f("background", &Joystick::background);
    f("handle", &Joystick::handle);
    f("input", &Joystick::input);
}
