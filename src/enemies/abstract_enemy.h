// AbstractEnemy: the base of the event-based enemy model. Each operation
// (spawn, die, hurt, attack, execute) may raise an event that a listener
// sets; the base class's operations do nothing, and its subclasses decide
// what each one does.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/game_object.h"
#include "platform/math.h"

template <class T>
class Fields;

class AbstractEnemy : public Component {
public:
    using EnemyEvent = std::function<void(AbstractEnemy*)>;
    using HurtEvent_ = std::function<void(AbstractEnemy*, float)>;

    // Tuning values of the enemy; the model itself does not read the first four.
    std::int32_t hp = 0;
    std::int32_t value = 0;
    std::int32_t damage = 0;
    std::int32_t score = 0;
    Vec2 size{1, 1};  // world units: how far outside the view the enemy is placed

    EnemyEvent AttackEvent;
    EnemyEvent DieEvent;
    HurtEvent_ HurtEvent;
    EnemyEvent SpawnEvent;  // the timeline sets it on every enemy it spawns
    EnemyEvent ExecuteEvent;

    virtual void Spawn() {}
    // `size`: the view's full size in world units.
    virtual void Spawn(Vec2 /*size*/) {}
    virtual void Die() {}
    virtual void Hurt(float /*damage*/) {}
    virtual void Attack() {}
    virtual void Execute() {}

    static void Describe(Fields<AbstractEnemy>& f);
};
