/*
 * Throws its object off once with a random force and then keeps it spinning at a random rate.
 * Start draws both, and Update goes on applying the spin.
 */
#include "effects/add_random_force.h"

#include "platform/log.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/registry.h"

void AddRandomForce::Describe(Fields<AddRandomForce>& f) {
    f("minForceX", &AddRandomForce::minForceX);
    f("maxForceX", &AddRandomForce::maxForceX);
    f("minForceY", &AddRandomForce::minForceY);
    f("maxForceY", &AddRandomForce::maxForceY);
    f("minRotation", &AddRandomForce::minRotation);
    f("maxRotation", &AddRandomForce::maxRotation);
    f("rotation", &AddRandomForce::rotation);
}

void AddRandomForce::Start() {
    // Drawn before the body is looked up, so an object without a Rigidbody2D still gets its spin.
    rotation = Random::Range(minRotation, maxRotation);
    auto* body = GetComponent<Rigidbody2D>();
    if (!body) {
        Log::Error("AddRandomForce on \"" + transform->Path() +
                   "\": no Rigidbody2D to push; it only spins");
        return;
    }
    const float x = Random::Range(minForceX, maxForceX);
    const float y = Random::Range(minForceY, maxForceY);
    body->AddForce({x, y});
}

void AddRandomForce::Update() {
    // The turn adds up with each update: a rotation of 2 comes to 60 after 30 updates.
    transform->localRotation = transform->localRotation * Quat::EulerZ(rotation);
}

static Registered<AddRandomForce> kRegAddRandomForce("AddRandomForce");
