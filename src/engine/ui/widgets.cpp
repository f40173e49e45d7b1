// Labels, images, buttons, sliders and the scroll view: their fields and
// their behaviour (drawing is in ui_draw.cpp).
#include <algorithm>
#include <cmath>
#include <map>

#include "engine/ui/ui_system.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/ui.h"

namespace {

const Registered<Text> kText("Text");
const Registered<Image> kImage("Image");
const Registered<Button> kButton("Button");
const Registered<Slider> kSlider("Slider");
const Registered<ScrollRect> kScrollRect("ScrollRect");

// Built on first use, so registrations made during static initialisation work in whatever order
// the files are initialised. A multimap, because several component types may offer a method of the
// same name.
std::multimap<std::string, UiMethods::Call>& Methods() {
    static std::multimap<std::string, UiMethods::Call> m;
    return m;
}

float Finite(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

}  // namespace

// ------------------------------------------------------------- UiMethods

void UiMethods::Register(const std::string& method, Call call) {
    Methods().emplace(method, std::move(call));
}

// Each call registered under the name is tried until one returns true, which lets same-named
// methods of different types share the table. Only the first component with the wanted type name
// is considered; if no call accepts it, the search ends there.
bool UiMethods::Invoke(const PersistentCall& call) {
    if (!call.target) {
        Log::Error("click listener \"" + call.method + "\": its target object is gone or unset");
        return false;
    }
    for (auto& c : call.target->Components()) {
        if (call.component != c->TypeName()) continue;
        auto [lo, hi] = Methods().equal_range(call.method);
        for (auto it = lo; it != hi; ++it)
            if (it->second(*c)) return true;
        Log::Error("click listener: " + call.component + " has no callable method \"" +
                   call.method + "\"");
        return false;
    }
    Log::Error("click listener \"" + call.method + "\": object \"" +
               call.target->transform->Path() + "\" has no component " + call.component);
    return false;
}

// --------------------------------------------------------- Graphic family

void Graphic::Describe(Fields<Graphic>& f) {
    f("color", &Graphic::color);
    f("raycastTarget", &Graphic::raycastTarget);
}

void Text::Describe(Fields<Text>& f) {
    f.Inherit<Graphic>();
    f("text", &Text::text);
    f("fontSize", &Text::fontSize);
    f("alignment", &Text::alignment);
    f("bestFit", &Text::bestFit);
    f("minFontSize", &Text::minFontSize);
}

// Returns the pixel size to draw at and whether the text is still too wide for `width`. With best
// fit on, the result is kept until the text, width or either scaled size changes. A change in what
// `measure` would answer is not noticed by itself. The scale's sign is dropped, so a mirrored
// label has the same size.
Text::Fit Text::FitTo(float width, float scale, const std::function<float(float)>& measure) {
    const float px = fontSize * std::fabs(scale);
    FitKey& k = fit_;
    if (!bestFit) {
        k.pixelSize = -1;  // measured afresh once best fit is on
        k.fit = {px, false};
        return k.fit;
    }
    const float minPx = minFontSize * std::fabs(scale);
    if (k.pixelSize == px && k.minPixelSize == minPx && k.width == width && k.text == text)
        return k.fit;
    k.text = text;
    k.pixelSize = px;
    k.minPixelSize = minPx;
    k.width = width;
    k.fit = {px, false};
    // Written as a negation so that NaN ends here as well as sizes below one pixel.
    if (text.empty() || !(px >= 1)) return k.fit;
    const float wide = measure(px);
    if (wide <= width) return k.fit;
    // Whole pixel sizes below the one drawn (the painter draws whole sizes),
    // down to the smallest allowed. The width grows about in proportion to
    // the size: start from that guess, then step to the largest that fits.
    constexpr float kLargest = 4096;  // far above any size the painter draws
    // The full size has just proved too wide, so the search starts one below it: 40 gives a top of
    // 39. The smallest size rounds up, 10.2 to 11, while the small slack keeps a rounding error
    // such as 10.0004 at 10.
    const int top = static_cast<int>(std::lround(std::min(px, kLargest))) - 1;
    const int low = std::max(1, static_cast<int>(std::ceil(std::min(minPx, kLargest) - 1e-3f)));
    if (top < low || !(width > 0)) {
        k.fit.cut = true;
        return k.fit;
    }
    // For px = 40, width = 100 and a measured 130 the guess is floor(30.77) = 30. If 30 measures
    // 97.5 and 31 measures 100.75, the loops below settle on 30 after two measurements.
    const float guess = std::clamp(std::floor(px * (width / wide)), 1.0f, kLargest);
    int size = std::clamp(static_cast<int>(guess), low, top);
    float w = measure(static_cast<float>(size));
    while (size > low && w > width) w = measure(static_cast<float>(--size));
    while (size < top && w <= width) {
        const float up = measure(static_cast<float>(size + 1));
        if (up > width) break;
        ++size;
        w = up;
    }
    // Still too wide here means that even the smallest allowed size did not fit.
    k.fit = {static_cast<float>(size), w > width};
    return k.fit;
}

void Image::Describe(Fields<Image>& f) {
    f.Inherit<Graphic>();
    f("sprite", &Image::sprite);
    f("filled", &Image::filled);
    f("fillAmount", &Image::fillAmount);
}

// ----------------------------------------------------------------- Button

bool Button::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && ui_detail::GroupsAllowInteraction(gameObject);
}

bool Button::Click() {
    if (!IsInteractable()) return false;
    // The scene's listeners first, then those bound from code, in order.
    auto calls = onClickCalls;
    for (auto& c : calls) UiMethods::Invoke(c);
    onClick.Invoke();
    return true;
}

Color Button::CurrentTint() const {
    // Tested before the press, so a button disabled while held shows the disabled colour.
    if (!IsInteractable()) return disabledColor;
    if (pressed_) return pressedColor;
    return Color{1, 1, 1, 1};
}

void Button::OnPointerDown(const PointerEventData&) {
    pressed_ = IsInteractable();
}
void Button::OnPointerUp(const PointerEventData&) {
    pressed_ = false;
}
void Button::OnPointerClick(const PointerEventData&) {
    // Click checks again, so a button disabled between press and release does not fire.
    Click();
}

void PersistentCall::Describe(Fields<PersistentCall>& f) {
    f("target", &PersistentCall::target);
    f("component", &PersistentCall::component);
    f("method", &PersistentCall::method);
}

void Button::Describe(Fields<Button>& f) {
    f("interactable", &Button::interactable);
    f("pressedColor", &Button::pressedColor);
    f("disabledColor", &Button::disabledColor);
    // The name "onClick" stands for the scene's list of calls, not for the onClick event that code
    // binds to.
    f("onClick", &Button::onClickCalls);
}

// ----------------------------------------------------------------- Slider

float Slider::Value() const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    float v = std::clamp(Finite(value_, lo), lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
    float before = Value();
    value_ = Finite(v, before);
    float after = Value();
    value_ = after;
    UpdateVisuals();
    if (after != before) onValueChanged.Invoke(after);
}

float Slider::NormalizedValue() const {
    float span = maxValue - minValue;
    if (std::fabs(span) < 1e-9f) return 0;
    return std::clamp((Value() - minValue) / span, 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(Finite(t, 0), 0.0f, 1.0f));
}

// Picks up changes that did not go through SetValue, such as a new minValue or maxValue.
void Slider::Update() {
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float t = NormalizedValue();
    if (fillRect) {
        // A filled image shows the value through its fill amount and keeps its rectangle; any
        // other fill is stretched by its anchors from 0 to t.
        if (auto* art = fillRect->gameObject->GetComponent<Image>(); art && art->filled) {
            art->fillAmount = t;
        } else {
            fillRect->anchorMin.x = 0;
            fillRect->anchorMax.x = t;
        }
    }
    if (handleRect) {
        handleRect->anchorMin.x = t;
        handleRect->anchorMax.x = t;
    }
}

void Slider::SetFromPointer(Vec2 screen) {
    if (!interactable || !ui_detail::GroupsAllowInteraction(gameObject)) return;
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    Rect r = rt->GetScreenRect();
    if (r.width <= 0) return;
    // Uses the absolute position, so a press jumps to the pointer: at x = 250 on a slider starting
    // at 100 and 200 wide the result is 0.75. Beyond the ends the value is clamped.
    SetNormalizedValue((screen.x - r.x) / r.width);
}

void Slider::OnPointerDown(const PointerEventData& e) {
    SetFromPointer(e.position);
}
void Slider::OnDrag(const PointerEventData& e) {
    SetFromPointer(e.position);
}

void Slider::Describe(Fields<Slider>& f) {
    f("minValue", &Slider::minValue);
    f("maxValue", &Slider::maxValue);
    // Bound straight to the field, past SetValue, so no listener is called; Value() brings it into
    // range when it is read.
    f("value", &Slider::value_);
    f("wholeNumbers", &Slider::wholeNumbers);
    f("interactable", &Slider::interactable);
    f("fillRect", &Slider::fillRect);
    f("handleRect", &Slider::handleRect);
    f("backgroundSprite", &Slider::backgroundSprite);
    f("fillSprite", &Slider::fillSprite);
    f("handleSprite", &Slider::handleSprite);
    f("backgroundColor", &Slider::backgroundColor);
    f("fillColor", &Slider::fillColor);
    f("handleColor", &Slider::handleColor);
    f("showHandle", &Slider::showHandle);
}

// ------------------------------------------------------------- ScrollRect

RectTransform* ScrollRect::ViewRect() const {
    return viewport ? viewport.get() : GetComponent<RectTransform>();
}

namespace {
// Screen rectangles of the viewport and content; false when either is missing.
bool ScrollRects(const ScrollRect& s, Rect& view, Rect& content) {
    RectTransform* v = s.ViewRect();
    if (!v || !s.content) return false;
    view = v->GetScreenRect();
    content = s.content->GetScreenRect();
    return true;
}
}  // namespace

// 0 means the left edges meet, 1 the right edges. With a view at x = 100, 300 wide, and content at
// x = -50, 600 wide, 300 pixels are hidden and the position is 150 / 300 = 0.5. Content that fits
// reports 0.
float ScrollRect::HorizontalNormalizedPosition() const {
    Rect view, c;
    if (!ScrollRects(*this, view, c)) return 0;
    float hidden = c.width - view.width;
    if (hidden <= 1e-4f) return 0;
    return std::clamp((view.x - c.x) / hidden, 0.0f, 1.0f);
}

// Solves the formula above for the content's x: t = 0.5 with those numbers gives 100 - 150 = -50.
// Does not look at `horizontal` or `interactable`, which limit only dragging.
void ScrollRect::SetHorizontalNormalizedPosition(float t) {
    Rect view, c;
    if (!ScrollRects(*this, view, c)) return;
    float hidden = c.width - view.width;
    if (hidden <= 1e-4f) return;
    t = std::clamp(Finite(t, 0), 0.0f, 1.0f);
    float targetX = view.x - t * hidden;
    MoveContent(targetX - c.x);
}

// Moves the content by screen pixels, kept within the ends, and reports the
// new position when it changed.
void ScrollRect::MoveContent(float screenDx) {
    Rect view, c;
    if (!ScrollRects(*this, view, c) || !std::isfinite(screenDx)) return;
    float hidden = c.width - view.width;
    if (hidden <= 1e-4f) return;
    float before = HorizontalNormalizedPosition();
    // The lower bound is where the right edges meet, the upper where the left edges do. From x =
    // -50 in a range of -200 to 100, a move of 200 stops at 100, so dx is 150.
    float x = std::clamp(c.x + screenDx, view.x - hidden, view.x);
    float dx = x - c.x;
    // Screen pixels -> the content's anchored units.
    float unitsPerPixel = c.width > 0 ? content->Size().x / c.width : 0;
    content->anchoredPosition.x += dx * unitsPerPixel;
    float now = HorizontalNormalizedPosition();
    if (now != before) onValueChanged.Invoke(Vec2{now, 0});
}

void ScrollRect::OnBeginDrag(const PointerEventData&) {}

void ScrollRect::OnDrag(const PointerEventData& e) {
    if (!horizontal || !interactable || !ui_detail::GroupsAllowInteraction(gameObject)) return;
    // Works by deltas, so content does not jump by the threshold distance when UiSystem starts the
    // drag late.
    MoveContent(e.delta.x);
}

void ScrollRect::OnEndDrag(const PointerEventData&) {}

void ScrollRect::Describe(Fields<ScrollRect>& f) {
    f("content", &ScrollRect::content);
    f("viewport", &ScrollRect::viewport);
    f("horizontal", &ScrollRect::horizontal);
    f("interactable", &ScrollRect::interactable);
}
