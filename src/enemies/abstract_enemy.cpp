/*
 * Describes the five tuning fields and registers the type; the event callbacks are not among the
 * described fields.
 */
#include "enemies/abstract_enemy.h"

#include "platform/registry.h"

void AbstractEnemy::Describe(Fields<AbstractEnemy>& f) {
    f("hp", &AbstractEnemy::hp);
    f("value", &AbstractEnemy::value);
    f("damage", &AbstractEnemy::damage);
    f("score", &AbstractEnemy::score);
    f("size", &AbstractEnemy::size);
}

static Registered<AbstractEnemy> kRegAbstractEnemy("AbstractEnemy");
