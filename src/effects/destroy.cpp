/*
 * Schedules the removal once, in Start, so changing time afterwards has no effect.
 */
#include "effects/destroy.h"
#include "platform/registry.h"
#include "platform/world.h"

void Destroy::Describe(Fields<Destroy>& f) {
    f("time", &Destroy::time);
}

void Destroy::Start() {
    GetWorld().Destroy(gameObject, time);
}

static Registered<Destroy> kRegDestroy("Destroy");
