/*
 * Update advances a wrapped lap position by unscaled time, and Show turns it into opacities for
 * the child images, whose order is the ring order.
 */
#include "foundation/loading_spinner.h"
#include "platform/registry.h"
#include "platform/time.h"

#include <algorithm>
#include <cmath>

static Registered<LoadingSpinner> kRegLoadingSpinner("LoadingSpinner");

void LoadingSpinner::Describe(Fields<LoadingSpinner>& f) {
    f("turnsPerSecond", &LoadingSpinner::turnsPerSecond);
    f("minAlpha", &LoadingSpinner::minAlpha);
}

void LoadingSpinner::Update() {
    float lap = lap_ + Time::UnscaledDeltaTime() * turnsPerSecond;
    lap -= std::floor(lap);
    // Infinity or NaN left in lap_ would spoil every later sum, so the lap restarts at 0.
    Show(std::isfinite(lap) ? lap : 0.0f);
}

void LoadingSpinner::Show(float lap) {
    lap_ = lap;
    const int n = transform->ChildCount();
    if (n == 0) return;
    const float low = std::clamp(minAlpha, 0.0f, 1.0f);
    for (int i = 0; i < n; ++i) {
        auto* dot = transform->GetChild(i)->gameObject->GetComponent<Image>();
        if (!dot) continue;
        // How far this dot lies behind the bright spot, as a part of a lap.
        float behind = lap - static_cast<float>(i) / static_cast<float>(n);
        behind -= std::floor(behind);
        // With four dots, lap 0.25 and low 0.2, dot 1 gets 1.0; dot 2 wraps from -0.25 to 0.75 and
        // gets 0.4.
        dot->color.a = 1.0f - (1.0f - low) * behind;
    }
}
