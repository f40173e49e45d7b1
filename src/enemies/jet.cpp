/*
 * Jet passes each operation on to the handler stored for it, if there is one. SimpleJet replaces
 * that with real movement: Spawn(area) raises the event, places the jet and sets spawned, and from
 * then on Update moves it.
 */
#include "enemies/jet.h"

#include "platform/random.h"
#include "platform/registry.h"
#include "platform/time.h"

void Jet::Describe(Fields<Jet>& f) {
    f.Inherit<AbstractEnemy>();
    f("facingLeft", &Jet::facingLeft);
    f("minHeight", &Jet::minHeight);
    f("maxHeight", &Jet::maxHeight);
    f("minSpeed", &Jet::minSpeed);
    f("maxSpeed", &Jet::maxSpeed);
}

void Jet::Spawn() {
    if (SpawnEvent) SpawnEvent(this);
}

void Jet::Spawn(Vec2) {
    if (SpawnEvent) SpawnEvent(this);
}

void Jet::Die() {
    if (DieEvent) DieEvent(this);
}

void Jet::Hurt(float damage) {
    if (HurtEvent) HurtEvent(this, damage);
}

void Jet::Attack() {
    if (AttackEvent) AttackEvent(this);
}

void Jet::Execute() {
    if (ExecuteEvent) ExecuteEvent(this);
}

void SimpleJet::Describe(Fields<SimpleJet>& f) {
    f.Inherit<Jet>();
    f("spawned", &SimpleJet::spawned);
}

void SimpleJet::NotSupported(const char* op) {
    notice_.Say(*this, op, "Spawn(), Die(), Hurt() and Attack() of this jet");
}

void SimpleJet::Spawn() {
    NotSupported("Spawn()");
}
void SimpleJet::Die() {
    NotSupported("Die()");
}
void SimpleJet::Hurt(float) {
    NotSupported("Hurt()");
}
void SimpleJet::Attack() {
    NotSupported("Attack()");
}

void SimpleJet::Spawn(Vec2 area) {
    // The qualified call reaches the base version, which raises the event; an unqualified Spawn()
    // would only log the notice. The handler runs before the jet has its position.
    Jet::Spawn();
    facingLeft = Random::Range(0, 2) == 0;
    // For a view 20 by 10, bounds 0.2 and 0.8 and a size of 1 by 1, h lies between 1 and 4, y is
    // one less, and x is 11 or -11.
    const float h = Random::Range(area.y * minHeight * 0.5f, area.y * maxHeight * 0.5f);
    const float x = facingLeft ? area.x * 0.5f + size.x : -area.x * 0.5f - size.x;
    transform->SetPosition({x, h - size.y, 0});
    transform->localScale.x *= facingLeft ? 1.0f : -1.0f;
    spawned = true;
}

void SimpleJet::Update() {
    if (!spawned) return;
    const float d = Random::Range(minSpeed, maxSpeed) * Time::DeltaTime();
    transform->SetPosition(transform->Position() +
                           transform->Rotation().Rotate({facingLeft ? -d : d, 0, 0}));
}

static Registered<Jet> kRegJet("Jet");
static Registered<SimpleJet> kRegSimpleJet("SimpleJet");
