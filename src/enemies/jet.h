// Jet: an enemy of the event-based model whose every operation raises its
// event and does nothing else. SimpleJet: a jet that places itself just
// outside the view, on a random side and at a random height, and then flies
// across it at a speed drawn anew every frame. It supports placement and
// Execute only; its other operations are not implemented.
#pragma once

#include "enemies/abstract_enemy.h"
#include "enemies/not_implemented.h"

class Jet : public AbstractEnemy {
public:
    bool facingLeft = false;  // flies left, unmirrored
    float minHeight = 0;      // flight height bounds, as fractions of half the view's height
    float maxHeight = 0;
    float minSpeed = 1;  // flight speed bounds, world units per second
    float maxSpeed = 1;

    void Spawn() override;
    void Spawn(Vec2 size) override;
    void Die() override;
    void Hurt(float damage) override;
    void Attack() override;
    void Execute() override;

    static void Describe(Fields<Jet>& f);
};

class SimpleJet : public Jet {
public:
    bool spawned = false;  // placed: only then does it fly

    void Spawn() override;
    // Places the jet beyond the edge of a view of `area` (its full size, centred on x = 0).
    void Spawn(Vec2 area) override;
    void Die() override;
    void Hurt(float damage) override;
    void Attack() override;

    void Update() override;
    static void Describe(Fields<SimpleJet>& f);

private:
    void NotSupported(const char* op);
    NotImplementedNotice notice_;
};
