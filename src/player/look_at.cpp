/*
 * Works out the pointer's world point once per frame and uses it to turn the turret, fire and move
 * the tank. The offset from the turret to that point gives both the aim angle and the shot's
 * velocity, while the tank takes only the point's x. Start merely reports missing references;
 * Update and Fire test them again and skip the part concerned.
 */
#include "player/look_at.h"

#include <cmath>

#include "platform/input.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/time.h"

void LookAt::Describe(Fields<LookAt>& f) {
    f("lookSpeed", &LookAt::lookSpeed);
    f("speed", &LookAt::speed);
    f("shot", &LookAt::shot);
    f("shotSpawn", &LookAt::shotSpawn);
    f("fireRate", &LookAt::fireRate);
    f("tank", &LookAt::tank);
    f("nextFire", &LookAt::nextFire);
}

std::string LookAt::Where() const {
    return "LookAt on \"" + transform->Path() + "\"";
}

void LookAt::Start() {
    // The scene must provide these; without them the turret does what it can.
    if (!shot)
        Log::Error(Where() + ": no shot template; the turret aims but does not fire");
    else if (!shotSpawn)
        Log::Error(Where() + ": no muzzle (\"shotSpawn\"); the turret aims but does not fire");
    if (!tank || !tank->GetComponent<Rigidbody2D>())
        Log::Error(Where() +
                   ": no tank body with a rigid body; the tank does not follow the pointer");
}

void LookAt::Update() {
    Camera* cam = Camera::Main();
    if (!cam) {
        if (!warnedCamera_)
            Log::Error(Where() + ": no main camera to find the pointer in the world");
        warnedCamera_ = true;
        return;
    }
    const Vec2 screen = Input::PointerPosition();
    const Vec3 p = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
    const Vec3 at = transform->Position();
    const Vec2 offset{p.x - at.x, p.y - at.y};

    // The angle is measured from the x axis: an offset of (1, 1) gives 45 degrees.
    const Quat aim = Quat::EulerZ(std::atan2(offset.y, offset.x) * kRad2Deg);
    // At lookSpeed 5 a frame of 0.02 s covers 0.1 of the remaining turn. The clamp keeps a long
    // frame from turning past the aim.
    transform->SetRotation(
        Quat::Slerp(transform->Rotation(), aim, mathf::Clamp01(lookSpeed * Time::DeltaTime())));

    if (Time::GameTime() > nextFire) {
        nextFire = static_cast<float>(Time::GameTime()) + fireRate;
        Fire(offset);
    }

    // The target's y is a constant 0, so the pointer's height has no effect on the tank.
    if (tank)
        if (auto* body = tank->GetComponent<Rigidbody2D>()) body->MovePosition({p.x, 0});
}

void LookAt::Fire(Vec2 offset) {
    if (!shot || !shotSpawn) return;
    GameObject* copy =
        GetWorld().Instantiate(shot.get(), shotSpawn->Position(), shotSpawn->Rotation());
    if (!copy) return;
    if (auto* body = copy->GetComponent<Rigidbody2D>()) {
        // The offset is not normalised: at speed 2 an offset of (3, 4) gives a velocity of (6, 8).
        body->SetVelocity(offset * speed);
    } else if (!warnedShot_) {
        warnedShot_ = true;
        Log::Error(Where() + ": shot template \"" + shot->name +
                   "\" has no rigid body; its shots stand still");
    }
    // Reached with or without a rigid body, so shots that stand still are removed too.
    GetWorld().Destroy(copy, kShotLifetime);
}

static Registered<LookAt> kRegLookAt("LookAt");
