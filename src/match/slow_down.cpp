#include "match/slow_down.h"
#include "platform/registry.h"

void SlowDown::Describe(Fields<SlowDown>& f) {
    f("speed", &SlowDown::speed);
    f("flag", &SlowDown::flag);
}

void SlowDown::Start() { animator = GetComponent<Animator>(); }

// The drop is per frame, and the last step lands on exactly 0 so the layer
// never plays backwards.
void SlowDown::Update() {
    if (!flag || !animator) return;
    if (animator->Speed() > speed) {
        animator->SetSpeed(animator->Speed() - speed);
    } else {
        animator->SetSpeed(0);
        flag = false;
    }
}

static Registered<SlowDown> kRegSlowDown("SlowDown");
