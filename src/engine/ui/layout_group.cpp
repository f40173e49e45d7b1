// HorizontalLayoutGroup and LayoutElement: rows of interface rectangles that
// stay centred whichever of their children are shown.
#include <cmath>

#include "engine/ui/ui_system.h"
#include "platform/registry.h"
#include "platform/ui.h"

namespace {
// Places a group's visible children side by side, centred on the group. LayOut first collects the
// children that InRow accepts and sums their widths, then sets each x from the left edge. It runs
// on enabling and recomputes from scratch, so hidden children leave no gap.
const Registered<HorizontalLayoutGroup> kLayoutGroup("HorizontalLayoutGroup");
const Registered<LayoutElement> kLayoutElement("LayoutElement");

bool InRow(const GameObject& child) {
    if (!child.ActiveSelf() || !child.GetComponent<RectTransform>()) return false;
    // A disabled LayoutElement does not take its object out of the row.
    const LayoutElement* e = child.GetComponent<LayoutElement>();
    return !(e && e->Enabled() && e->ignoreLayout);
}

// The child's width in the group's reference pixels.
float Width(const RectTransform& rt) {
    return rt.Size().x * std::fabs(rt.transform->localScale.x);
}
}  // namespace

void HorizontalLayoutGroup::Describe(Fields<HorizontalLayoutGroup>& f) {
    f("spacing", &HorizontalLayoutGroup::spacing);
}

void LayoutElement::Describe(Fields<LayoutElement>& f) {
    f("ignoreLayout", &LayoutElement::ignoreLayout);
}

void HorizontalLayoutGroup::OnEnable() {
    if (auto* s = GetWorld().GetSystem<UiSystem>()) s->AddLayoutGroup(this);
    LayOut();
}

void HorizontalLayoutGroup::OnDisable() {
    if (auto* s = GetWorld().GetSystem<UiSystem>()) s->RemoveLayoutGroup(this);
}

void HorizontalLayoutGroup::LayOut() {
    std::vector<RectTransform*> row;
    float total = 0;
    for (Transform* t : transform->Children()) {
        if (!InRow(*t->gameObject)) continue;
        RectTransform* rt = t->gameObject->GetComponent<RectTransform>();
        // This must come before Width: joining the anchors removes any stretched width, leaving
        // sizeDelta.x.
        rt->anchorMin.x = rt->anchorMax.x = 0.5f;  // x then counts from the group's centre
        total += Width(*rt) + (row.empty() ? 0 : spacing);
        row.push_back(rt);
    }
    float left = -total / 2;
    for (RectTransform* rt : row) {
        const float w = Width(*rt);
        // Widths 100 and 50 with spacing 10 total 160, so left starts at -80; with central pivots
        // the children land at -30 and 55.
        rt->anchoredPosition.x = left + w * rt->pivot.x;
        left += w + spacing;
    }
}
