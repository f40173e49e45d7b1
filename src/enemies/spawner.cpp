/*
 * Start reports unusable templates and starts the Spawn routine, which repeats pause, draws and
 * launch for as long as the object runs. Launch makes and mirrors the copy, Spawn gives it its
 * velocity, and a separate Watch routine per enemy removes it, so a long flight never delays the
 * next launch.
 */
#include "enemies/spawner.h"

#include "enemies/enemy_controller.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace {
constexpr std::uint64_t kMillisecondsPerSecond = 1000;
}

void Spawner::Describe(Fields<Spawner>& f) {
    f("enemies", &Spawner::enemies);
    f("leftSpawnPosX", &Spawner::leftSpawnPosX);
    f("rightSpawnPosX", &Spawner::rightSpawnPosX);
    f("minSpawnPosY", &Spawner::minSpawnPosY);
    f("maxSpawnPosY", &Spawner::maxSpawnPosY);
    f("minTimeBetweenSpawns", &Spawner::minTimeBetweenSpawns);
    f("maxTimeBetweenSpawns", &Spawner::maxTimeBetweenSpawns);
    f("minSpeed", &Spawner::minSpeed);
    f("maxSpeed", &Spawner::maxSpeed);
    f("enemiesLength", &Spawner::enemiesLength);
}

std::string Spawner::Where() const {
    return "Spawner on \"" + transform->Path() + "\"";
}

void Spawner::Start() {
    enemiesLength = static_cast<std::int32_t>(enemies.size());
    // The seed is one of 0 to 999, and it also restarts the sequence for everything else that
    // draws from the shared generator.
    Random::InitState(Random::ClockMilliseconds() % kMillisecondsPerSecond);
    if (enemiesLength == 0) {
        Log::Error(Where() + ": no enemy templates in \"enemies\"; no waves are launched");
        return;
    }
    // Bad entries are reported but stay in the draw: with one unset entry among four, about a
    // quarter of the pauses end without a launch.
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        GameObject* t = enemies[i].get();
        if (!t)
            Log::Error(Where() + ": enemy " + std::to_string(i) +
                       " is not set; it is never launched");
        else if (!t->GetComponent<Rigidbody2D>())
            Log::Error(Where() + ": enemy template \"" + t->name +
                       "\" has no Rigidbody2D; it is never launched");
    }
    StartRoutine(Spawn());
}

// One launch after another, each after its random pause; each bomber
// launched is watched by a routine of its own.
Routine Spawner::Spawn() {
    for (;;) {
        co_await WaitForSeconds(Random::Range(minTimeBetweenSpawns, maxTimeBetweenSpawns));
        const bool facingLeft = Random::Range(0, 2) == 0;
        const float x = facingLeft ? rightSpawnPosX : leftSpawnPosX;
        const float y = Random::Range(minSpawnPosY, maxSpawnPosY);
        const int index = Random::Range(0, enemiesLength);
        Ref<GameObject> enemy(Launch(index, facingLeft, {x, y, transform->Position().z}));
        // The speed is drawn even for an entry that cannot be launched, so that
        // the draws of later launches stay in their order.
        const float speed = Random::Range(minSpeed, maxSpeed);
        if (GameObject* e = enemy.get()) {
            const auto* bomber = e->GetComponent<EnemyController>();
            // A drawn speed of 3 with a speedScale of 0.5 flies at 1.5; enemies without an
            // EnemyController keep the drawn speed.
            const float v = speed * (bomber ? bomber->speedScale : 1.0f);
            // The body needs no test here, because Launch returns nothing for a template without
            // one.
            e->GetComponent<Rigidbody2D>()->SetVelocity({facingLeft ? -v : v, 0});
            StartRoutine(Watch(std::move(enemy), facingLeft));
        }
    }
}

// Removed strictly beyond the far edge; shot down, it ends the watch too.
Routine Spawner::Watch(Ref<GameObject> enemy, bool facingLeft) {
    // The reference is read again after each wait, since the enemy may have been shot down in
    // between.
    for (GameObject* e = enemy.get(); e && !e->IsDestroyed(); e = enemy.get()) {
        const float ex = e->transform->Position().x;
        if (facingLeft ? ex < leftSpawnPosX - kEdgeMargin : ex > rightSpawnPosX + kEdgeMargin) {
            GetWorld().Destroy(e);
            co_return;
        }
        co_await NextFrame();
    }
}

GameObject* Spawner::Launch(int index, bool facingLeft, Vec3 at) {
    GameObject* tmpl = enemies[static_cast<std::size_t>(index)].get();
    if (!tmpl || !tmpl->GetComponent<Rigidbody2D>()) return nullptr;
    GameObject* copy = GetWorld().Instantiate(tmpl, at, Quat{});
    // Templates face left, so a flight to the right negates x. A template scale of 1 gives exactly
    // -1, the value by which EnemyController picks animR.
    if (copy && !facingLeft) copy->transform->localScale.x = -tmpl->transform->localScale.x;
    return copy;
}

static Registered<Spawner> kRegSpawner("Spawner");
