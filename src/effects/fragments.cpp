/*
 * Makes a single pass over the templates in Start and keeps no reference to the copies. A template
 * that is missing or has no rigid body is logged and skipped, so the remaining pieces are still
 * thrown.
 */
#include "effects/fragments.h"

#include "platform/log.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/world.h"

void Fragments::Describe(Fields<Fragments>& f) {
    f("fragmentsGO", &Fragments::fragmentsGO);
    f("minForceX", &Fragments::minForceX);
    f("maxForceX", &Fragments::maxForceX);
    f("minForceY", &Fragments::minForceY);
    f("maxForceY", &Fragments::maxForceY);
    f("minRotation", &Fragments::minRotation);
    f("maxRotation", &Fragments::maxRotation);
}

void Fragments::Start() {
    World& w = GetWorld();
    for (std::size_t i = 0; i < fragmentsGO.size(); ++i) {
        GameObject* tmpl = fragmentsGO[i].get();
        if (!tmpl) {
            Log::Error("Fragments on \"" + transform->Path() + "\": debris " + std::to_string(i) +
                       " is not set");
            continue;
        }
        GameObject* piece = w.Instantiate(tmpl, transform->Position(), transform->Rotation());
        // A failed copy and a copy without a body take the same branch below; the copy without a
        // body stays in the scene.
        auto* body = piece ? piece->GetComponent<Rigidbody2D>() : nullptr;
        if (!body) {
            Log::Error("Fragments on \"" + transform->Path() + "\": debris \"" + tmpl->name +
                       "\" has no Rigidbody2D; it is not thrown");
            continue;
        }
        // Drawn inside the loop, so the pieces of one burst scatter instead of moving together.
        const float x = Random::Range(minForceX, maxForceX);
        const float y = Random::Range(minForceY, maxForceY);
        body->AddForce({x, y});
        body->AddTorque(Random::Range(minRotation, maxRotation));
    }
}

static Registered<Fragments> kRegFragments("Fragments");
