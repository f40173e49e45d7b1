// Canvas, RectTransform and CanvasGroup: where interface rectangles are.
//
// Each RectTransform has its own coordinates: reference pixels relative to
// its pivot. Its mapping to game-view pixels is its parent's mapping applied
// to (pivot position in the parent + localScale x local point); the canvas
// maps reference pixels from the bottom-left corner by its scale factor.
#include <algorithm>
#include <cmath>

#include "engine/ui/ui_system.h"
#include "platform/registry.h"
#include "platform/ui.h"

namespace {

// Works out where each interface rectangle lies by walking up to its canvas and composing mappings
// on the way back down. SpaceOf and ParentSpace call each other until they meet an object with a
// Canvas, whose rectangle comes from the screen size and scale factor. The public RectTransform
// queries are thin uses of that result. Nothing is cached, so a change to an anchor or a parent
// shows in the next query, at the cost of one walk up the hierarchy per call.
const Registered<Canvas> kCanvas("Canvas");
const Registered<RectTransform> kRectTransform("RectTransform");
const Registered<CanvasGroup> kCanvasGroup("CanvasGroup");

// screen = offset + scale * local (per axis)
struct Mapping {
    Vec2 scale{1, 1};
    Vec2 offset;
    [[nodiscard]] Vec2 Apply(Vec2 p) const { return offset + Vec2::Scale(scale, p); }
};

// Each axis has its own factor and none is clamped, so a pivot outside 0 to 1 lands beyond the
// anchors.
Vec2 Lerp(Vec2 a, Vec2 b, Vec2 t) {
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}

bool IsCanvasRoot(const RectTransform& rt) {
    return rt.gameObject->GetComponent<Canvas>() != nullptr;
}

// With no canvas above, the whole screen at scale 1 stands in, so a stray rectangle still gets a
// finite place.
Rect CanvasRect(const Canvas* c) {
    Vec2 s = c ? c->Size()
               : Vec2{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    return {0, 0, s.x, s.y};
}

Mapping CanvasMapping(const Canvas* c) {
    float f = c ? c->ScaleFactor() : 1.0f;
    return {{f, f}, {0, 0}};
}

// A rectangle in its own coordinates with its mapping to the screen.
struct Space {
    Rect rect;
    Mapping map;
};

Space SpaceOf(const RectTransform& rt);

// The parent's space; the canvas's when the rectangle sits directly under it.
Space ParentSpace(const RectTransform& rt) {
    if (RectTransform* p = rt.ParentRect()) return SpaceOf(*p);
    Canvas* c = rt.GetCanvas();
    return {CanvasRect(c), CanvasMapping(c)};
}

// Where the pivot sits in the parent's coordinates.
Vec2 PivotInParent(const RectTransform& rt, const Rect& pr) {
    // In a 400 x 200 parent with a central pivot, Min is (-200, -100). Both anchors at (1, 0.5)
    // give (200, 0), and an anchoredPosition of (-10, 0) puts the pivot at (190, 0).
    Vec2 amin = pr.Min() + Vec2::Scale(pr.Size(), rt.anchorMin);
    Vec2 amax = pr.Min() + Vec2::Scale(pr.Size(), rt.anchorMax);
    return Lerp(amin, amax, rt.pivot) + rt.anchoredPosition;
}

Space SpaceOf(const RectTransform& rt) {
    // A canvas object ignores its own anchors, pivot and localScale; this is also where the
    // recursion ends.
    if (IsCanvasRoot(rt)) {
        Canvas* c = rt.GetCanvas();
        return {CanvasRect(c), CanvasMapping(c)};
    }
    Space p = ParentSpace(rt);
    // Anchors that coincide leave sizeDelta as the size. Anchors at 0 and 1 in a parent 400 wide
    // with sizeDelta -20 give 380.
    Vec2 size = Vec2::Scale(p.rect.Size(), rt.anchorMax - rt.anchorMin) + rt.sizeDelta;
    Vec2 min = -Vec2::Scale(rt.pivot, size);
    Vec3 s = rt.transform->localScale;
    // The rectangle stays unscaled; localScale goes into the mapping only. The offset uses the
    // parent's mapping, so scaling a rectangle leaves its own pivot in place.
    return {{min.x, min.y, size.x, size.y},
            {Vec2::Scale(p.map.scale, {s.x, s.y}), p.map.Apply(PivotInParent(rt, p.rect))}};
}

Vec2 Inverse(const Mapping& m, Vec2 screen) {
    // An axis scaled to nothing has no inverse; it yields 0, the pivot, rather than infinity.
    auto inv = [](float v, float s) { return std::fabs(s) > 1e-9f ? v / s : 0.0f; };
    Vec2 d = screen - m.offset;
    return {inv(d.x, m.scale.x), inv(d.y, m.scale.y)};
}

}  // namespace

// ------------------------------------------------------------------ Canvas

float Canvas::ScaleFactor() const {
    const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    const Vec2 ref = referenceResolution;
    // The negated comparisons also catch NaN. Without a usable height the factor is 1, which keeps
    // the division in Size defined.
    if (!(ref.y > 0) || !(h > 0) || !std::isfinite(ref.y)) return 1;
    const float byHeight = h / ref.y;
    if (!(ref.x > 0) || !(w > 0) || !std::isfinite(ref.x)) return byHeight;
    // The smaller ratio wins, so the whole reference area fits. An 800 x 400 reference on a 1600 x
    // 1200 screen has ratios 2 and 3; the factor is 2 and Size gives 800 x 600.
    return std::min(byHeight, w / ref.x);
}

Vec2 Canvas::Size() const {
    float f = ScaleFactor();
    return {static_cast<float>(Screen::Width()) / f, static_cast<float>(Screen::Height()) / f};
}

void Canvas::OnEnable() {
    if (auto* s = GetWorld().GetSystem<UiSystem>()) s->AddCanvas(this);
}

void Canvas::OnDisable() {
    if (auto* s = GetWorld().GetSystem<UiSystem>()) s->RemoveCanvas(this);
}

void Canvas::Describe(Fields<Canvas>& f) {
    f("referenceResolution", &Canvas::referenceResolution);
    f("sortingOrder", &Canvas::sortingOrder);
}

// ----------------------------------------------------------- RectTransform

Rect RectTransform::GetScreenRect() const {
    Space sp = SpaceOf(*this);
    Vec2 a = sp.map.Apply(sp.rect.Min()), b = sp.map.Apply(sp.rect.Max());
    // A negative scale swaps the corners, so they are sorted to keep width and height from going
    // negative.
    Vec2 lo{std::min(a.x, b.x), std::min(a.y, b.y)}, hi{std::max(a.x, b.x), std::max(a.y, b.y)};
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Vec2 RectTransform::Size() const {
    return SpaceOf(*this).rect.Size();
}

Rect RectTransform::LocalRect() const {
    return SpaceOf(*this).rect;
}

Canvas* RectTransform::GetCanvas() const {
    for (Transform* t = transform; t; t = t->Parent())
        if (auto* c = t->gameObject->GetComponent<Canvas>()) return c;
    return nullptr;
}

RectTransform* RectTransform::ParentRect() const {
    // Stopping here makes a canvas nested in another start afresh from the screen instead of
    // inheriting the outer layout.
    if (gameObject->GetComponent<Canvas>()) return nullptr;
    // Objects without a RectTransform are stepped over, so their localScale has no effect on the
    // layout.
    for (Transform* t = transform->Parent(); t; t = t->Parent()) {
        if (t->gameObject->GetComponent<Canvas>()) {
            // The canvas object's own rectangle is the canvas.
            return t->gameObject->GetComponent<RectTransform>();
        }
        if (auto* r = t->gameObject->GetComponent<RectTransform>()) return r;
    }
    return nullptr;
}

Vec2 RectTransform::LocalToScreen(Vec2 local) const {
    return SpaceOf(*this).map.Apply(local);
}

Vec2 RectTransform::ScreenToLocal(Vec2 screen) const {
    return Inverse(SpaceOf(*this).map, screen);
}

Vec2 RectTransform::ScreenToAnchoredPosition(Vec2 screen) const {
    Space p = ParentSpace(*this);
    Vec2 inParent = Inverse(p.map, screen);
    // Taking anchoredPosition back out of the pivot's place leaves the anchor point. If that is
    // (200, 0) and the screen point maps to (190, 0), the answer is (-10, 0).
    return inParent - (PivotInParent(*this, p.rect) - anchoredPosition);
}

void RectTransform::Describe(Fields<RectTransform>& f) {
    f("anchorMin", &RectTransform::anchorMin);
    f("anchorMax", &RectTransform::anchorMax);
    f("pivot", &RectTransform::pivot);
    f("anchoredPosition", &RectTransform::anchoredPosition);
    f("sizeDelta", &RectTransform::sizeDelta);
}

// ------------------------------------------------------------ CanvasGroup

void CanvasGroup::Describe(Fields<CanvasGroup>& f) {
    f("alpha", &CanvasGroup::alpha);
    f("interactable", &CanvasGroup::interactable);
    f("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}
