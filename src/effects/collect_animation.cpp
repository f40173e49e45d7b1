/*
 * Awake builds a pool of hidden icons once, and each Collect call reuses that pool instead of
 * creating objects. Every icon gets a burst move and a delayed flight, and one separate delayed
 * call reports the end. The tweens run on after Collect returns, so their callbacks hold copies of
 * what they need.
 */
#include "effects/collect_animation.h"

#include "platform/log.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/tween.h"
#include "platform/world.h"

void CollectAnimation::Describe(Fields<CollectAnimation>& f) {
    f("target", &CollectAnimation::target);
    f("amount", &CollectAnimation::amount);
    f("radius", &CollectAnimation::radius);
    f("icons", &CollectAnimation::icons);
}

void CollectAnimation::Awake() {
    icons.clear();
    if (transform->ChildCount() == 0) {
        Log::Error("CollectAnimation on \"" + transform->Path() +
                   "\": no child to copy as its icon");
        return;
    }
    GameObject* model = transform->GetChild(0)->gameObject;
    // The model stays hidden and is not added to icons, so only its copies fly.
    model->SetActive(false);
    World& w = GetWorld();
    for (int i = 0; i < amount; ++i) {
        GameObject* icon = w.Instantiate(model, transform, false);
        if (!icon) break;
        icon->SetActive(false);
        icons.emplace_back(icon->transform);
    }
}

void CollectAnimation::Collect(std::function<void()> onComplete, std::function<void(float)> onStep,
                               float moveSpeed) {
    if (!target) {
        Log::Error("CollectAnimation on \"" + transform->Path() + "\": no target to fly to");
        return;
    }
    // Written as a negation so that NaN is refused along with zero and negative speeds before the
    // division below.
    if (!(moveSpeed > 0)) {
        Log::Error("CollectAnimation on \"" + transform->Path() + "\": moveSpeed must be above 0");
        return;
    }
    const Vec3 to = target->Position();
    // Measured once from this object, not from each icon's burst position, so all icons fly for
    // the same time.
    const float flight = Vec3::Distance(transform->Position(), to) / moveSpeed;
    const int n = static_cast<int>(icons.size());
    for (int i = 0; i < n; ++i) {
        Transform* icon = icons[static_cast<std::size_t>(i)].get();
        if (!icon) continue;
        icon->gameObject->SetActive(true);
        icon->localPosition = {};
        Tween::MoveLocal(icon, Random::InsideUnitSphere() * radius, EXPLODE_TIME);
        const float p = static_cast<float>(i) / static_cast<float>(n);
        // The callback runs later, when the icon may be gone, so it checks a Ref instead of using
        // the raw pointer.
        Ref<Transform> ref(icon);
        Tween::Move(icon, to, flight)
            .SetDelay(EXPLODE_TIME + kFlightStagger * static_cast<float>(i))
            .OnComplete([ref, p, onStep] {
                if (onStep) onStep(p);
                if (Transform* t = ref.get()) t->gameObject->SetActive(false);
            });
    }
    // With 10 icons and a flight of 1 s this is 1 + 0.6 + 0.5 = 2.1 s, while the last icon leaves
    // at 0.6 + 0.72 s and lands at 2.32 s.
    const float done = flight + EXPLODE_TIME + kCompleteStagger * static_cast<float>(n);
    Tween::DelayedCall(done, [onComplete] {
        if (onComplete) onComplete();
    });
}

static Registered<CollectAnimation> kRegCollectAnimation("CollectAnimation");
