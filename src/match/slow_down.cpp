#include "match/slow_down.h"
#include "platform/registry.h"
#include "platform/time.h"

void SlowDown::Describe(Fields<SlowDown>& f) {
    f("speed", &SlowDown::speed);
    f("flag", &SlowDown::flag);
}

void SlowDown::Start() { animator = GetComponent<Animator>(); }

// The drop is per frame, and the last step lands on exactly 0 so the layer
// never plays backwards.
void SlowDown::Update() {
    // A frame in which no game time passes (the pause panel is open) is no
    // step of the ramp: the world stands still.
    if (!flag || !animator || Time::DeltaTime() <= 0) return;
    if (animator->Speed() > speed) {
        animator->SetSpeed(animator->Speed() - speed);
    } else {
        animator->SetSpeed(0);
        flag = false;
    }
}

static Registered<SlowDown> kRegSlowDown("SlowDown");
