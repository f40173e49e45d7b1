/*
 * Update measures the horizontal distance to the tank and starts a bombing run once it is small
 * enough; DropBomb then makes, counts and paces the bombs. startDrop is true only while the run
 * lasts, but droped stays true after it, so the bomber makes no second run.
 */
#include "enemies/enemy_controller.h"

#include <cmath>
#include "platform/log.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/world.h"

void EnemyController::Describe(Fields<EnemyController>& f) {
    f("minDropX", &EnemyController::minDropX);
    f("maxDropX", &EnemyController::maxDropX);
    f("animL", &EnemyController::animL);
    f("animR", &EnemyController::animR);
    f("bomb", &EnemyController::bomb);
    f("bombRate", &EnemyController::bombRate);
    f("BombCount", &EnemyController::BombCount);
    f("speedScale", &EnemyController::speedScale);
    f("player", &EnemyController::player);
    f("rangeBetween", &EnemyController::rangeBetween);
    f("randomRange", &EnemyController::randomRange);
    f("nextBomb", &EnemyController::nextBomb);
    f("startDrop", &EnemyController::startDrop);
    f("bombNumber", &EnemyController::bombNumber);
    f("droped", &EnemyController::droped);
}

void EnemyController::Start() {
    player = GameObject::Find("Player");
    // Drawn once per bomber, so bombers from one template can start dropping at different
    // distances.
    randomRange = Random::Range(minDropX, maxDropX);
    // The template must provide its bomb; without one the bomber only flies.
    if (!bomb)
        Log::Error("EnemyController on \"" + transform->Path() +
                   "\": no bomb template; it drops nothing");
}

void EnemyController::Update() {
    // Without a tank (knocked out when the bomber came) the distance is a
    // fresh 2 or 3 every frame.
    if (GameObject* p = player.get())
        rangeBetween = std::fabs(transform->Position().x - p->transform->Position().x);
    else
        rangeBetween = static_cast<float>(Random::Range(2, 4));

    // Without a tank, a randomRange of 2.5 starts the run on the first frame that draws a 2, and
    // one of 3 or more starts it at once.
    if (!droped && rangeBetween <= randomRange) {
        startDrop = true;
        droped = true;
    }
    if (startDrop && Time::GameTime() > nextBomb) DropBomb();
}

void EnemyController::DropBomb() {
    // Counted even when no bomb can be made, so the run still ends.
    bombNumber += 1;
    // The bomb's animation follows the bomber's facing: a local x scale of exactly -1 picks animR,
    // any other value animL.
    if (GameObject* tmpl = bomb.get()) {
        if (GameObject* copy =
                GetWorld().Instantiate(tmpl, transform->Position(), transform->Rotation()))
            if (auto* anim = copy->GetComponent<Animator>())
                anim->SetController(transform->localScale.x == -1 ? animR : animL);
    }
    nextBomb = static_cast<float>(Time::GameTime()) + bombRate;
    // With BombCount 3 and bombRate 0.5 the run takes about 1 s from first bomb to third. The
    // check follows the drop, so a BombCount of 0 still gives one bomb.
    if (bombNumber >= BombCount) {
        startDrop = false;
        bombNumber = 0;
    }
}

static Registered<EnemyController> kRegEnemyController("EnemyController");
