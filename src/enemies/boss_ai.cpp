#include "enemies/boss_ai.h"

#include <algorithm>
#include "platform/log.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace {
// Where the boss heads without a tank to follow.
constexpr Vec2 kNoTankBase{-2, -2};
}  // namespace

void BossAi::Describe(Fields<BossAi>& f) {
    f("minDistanceX", &BossAi::minDistanceX);
    f("maxDistanceX", &BossAi::maxDistanceX);
    f("minDistanceY", &BossAi::minDistanceY);
    f("maxDistanceY", &BossAi::maxDistanceY);
    f("minSpeed", &BossAi::minSpeed);
    f("maxSpeed", &BossAi::maxSpeed);
    f("minTimeTurn", &BossAi::minTimeTurn);
    f("maxTimeTurn", &BossAi::maxTimeTurn);
    f("nextPosition", &BossAi::nextPosition);
    f("nextSpeed", &BossAi::nextSpeed);
    f("player", &BossAi::player);
    f("turning", &BossAi::turning);
}

void BossAi::Start() {
    player = GameObject::Find("Player");
    StartRoutine(Turn());
}

// One pause and one move after another, for as long as the boss lives. The
// boss stands still only during the very first pause: from then on it is
// always heading for its latest spot while it waits for the next.
Routine BossAi::Turn() {
    turning = false;
    for (;;) {
        co_await WaitForSeconds(Random::Range(minTimeTurn, maxTimeTurn));
        Vec2 base = kNoTankBase;
        if (GameObject* p = player.get()) base = p->transform->Position().XY();
        const float dx = Random::Range(minDistanceX, maxDistanceX);
        const float dy = Random::Range(minDistanceY, maxDistanceY);
        nextPosition = {base.x + dx, base.y + dy};
        nextSpeed = Random::Range(minSpeed, maxSpeed);
        turning = true;
    }
}

void BossAi::Update() {
    if (!turning) return;
    const float t = std::clamp(Time::DeltaTime() * nextSpeed, 0.0f, 1.0f);
    const Vec3 p = transform->Position();
    const Vec3 q{nextPosition.x, nextPosition.y, 0};
    transform->SetPosition(p + (q - p) * t);
}

static Registered<BossAi> kRegBossAi("BossAi");
