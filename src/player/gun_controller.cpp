/*
 * Fires volleys on one game-time clock and rockets on a second one that is looked at only when a
 * volley fires. Start reads the "guns" level, reports missing parts and splays the side barrels.
 * Update then picks the muzzles for the level, and Shoot spawns each bullet, pushes it and moves
 * nextFire on.
 */
#include "player/gun_controller.h"

#include "match/game_controller.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/time.h"

void GunController::Describe(Fields<GunController>& f) {
    f("bullet", &GunController::bullet);
    f("spawns", &GunController::spawns);
    f("fireRate", &GunController::fireRate);
    f("speedFire", &GunController::speedFire);
    f("gunFireAnim", &GunController::gunFireAnim);
    f("rocket", &GunController::rocket);
    f("rocketSpawns", &GunController::rocketSpawns);
    f("rocketRate", &GunController::rocketRate);
    f("nextFire", &GunController::nextFire);
    f("nextRocket", &GunController::nextRocket);
    f("guns", &GunController::guns);
    f("bulletInstance", &GunController::bulletInstance);
}

std::string GunController::Where() const {
    return "GunController on \"" + transform->Path() + "\"";
}

void GunController::Start() {
    if (GameController* gc = GameController::Find()) {
        gc->UpdatePrefs();
        guns = gc->guns;
    } else {
        Log::Error(Where() + ": no \"GameController\"; the gun fires at \"guns\" level 0");
    }
    // The level must provide these; without them the gun fires what it can.
    int muzzles = 0;
    // Counts the entries that are set, so a list of three with one empty slot is reported as
    // having 2.
    for (const auto& s : spawns)
        if (s) ++muzzles;
    if (muzzles < kMuzzles || spawns.size() < kMuzzles)
        Log::Error(Where() + ": needs " + std::to_string(kMuzzles) +
                   " muzzles in \"spawns\", has " + std::to_string(muzzles) +
                   "; the missing barrels do not fire");
    if (Transform* t = transform->Find("Tank_Gun-1"))
        shot_ = t->gameObject->GetComponent<AudioSource>();
    if (!shot_)
        Log::Error(Where() +
                   ": no child \"Tank_Gun-1\" with a sound source; the gun fires silently");
    if (!bullet) Log::Error(Where() + ": no bullet template; the gun cannot fire");
    if (!rocket || !rocketSpawns)
        Log::Warning(Where() + ": no rocket template or launch point; no rockets");

    // The turn is added once to whatever rotation the level gave the muzzles: two that start at 0
    // degrees end at -7 and 7. At the other levels they keep their own rotation.
    if (guns == 1 && spawns.size() >= kMuzzles && spawns[1] && spawns[2]) {
        spawns[1]->localRotation = spawns[1]->localRotation * Quat::EulerZ(-kSplay);
        spawns[2]->localRotation = spawns[2]->localRotation * Quat::EulerZ(kSplay);
    }
}

void GunController::Update() {
    // A volley at 10.00 s with the default fireRate sets nextFire to 10.15, and the first frame
    // past that fires. A long frame still gives one volley, as missed ones are not made up.
    if (Time::GameTime() <= nextFire) return;
    if (gunFireAnim) gunFireAnim->SetTrigger("Fire");
    if (shot_) shot_->Play();
    if (guns <= 0) {
        Shoot(0);
    } else if (guns == 1) {
        Shoot(1);
        Shoot(2);
    } else {
        Shoot(0);
        Shoot(1);
        Shoot(2);
    }
    // A rocket that comes due between two volleys waits for the next volley.
    LaunchRocket();
}

void GunController::Shoot(int muzzle) {
    // Set before the checks below, so a gun without a bullet template still keeps its rhythm;
    // otherwise the flash and the sound would start again every frame.
    nextFire = static_cast<float>(Time::GameTime()) + fireRate;
    const auto i = static_cast<std::size_t>(muzzle);
    Transform* at = i < spawns.size() ? spawns[i].get() : nullptr;
    if (!at || !bullet) return;
    GameObject* copy = GetWorld().Instantiate(bullet.get(), at->Position(), at->Rotation());
    bulletInstance = copy ? copy->GetComponent<Rigidbody2D>() : nullptr;
    if (!bulletInstance) {
        if (copy && !warnedBody_)
            Log::Error(Where() + ": bullet template \"" + bullet->name +
                       "\" has no Rigidbody2D; its bullets cannot fly");
        warnedBody_ = true;
        return;
    }
    // The muzzle's right axis is the firing direction, so the splay set in Start also turns the
    // path of the bullets.
    const Vec3 right = at->Right();
    bulletInstance->AddForce(Vec2{right.x, right.y} * speedFire);
}

void GunController::LaunchRocket() {
    if (Time::GameTime() <= nextRocket) return;
    nextRocket = static_cast<float>(Time::GameTime()) + rocketRate;
    if (!rocket || !rocketSpawns) return;
    GetWorld().Instantiate(rocket.get(), rocketSpawns->Position(), rocketSpawns->Rotation());
}

static Registered<GunController> kRegGunController("GunController");
