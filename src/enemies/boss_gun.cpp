/*
 * Update turns the gun and then, once game time passes nextFire, calls Fire, which makes the
 * volley and moves nextFire on. Turning and firing are independent: without a tank the gun stops
 * turning but keeps firing. A missing template or muzzle is reported in Start and skipped in Fire.
 */
#include "enemies/boss_gun.h"

#include <algorithm>
#include <cmath>
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/world.h"

void BossGun::Describe(Fields<BossGun>& f) {
    f("bullet", &BossGun::bullet);
    f("spawns", &BossGun::spawns);
    f("fireRate", &BossGun::fireRate);
    f("lookSpeed", &BossGun::lookSpeed);
    f("speedFire", &BossGun::speedFire);
    f("look", &BossGun::look);
    f("nextFire", &BossGun::nextFire);
    f("bulletInstance", &BossGun::bulletInstance);
    f("player", &BossGun::player);
}

std::string BossGun::Where() const {
    return "BossGun on \"" + transform->Path() + "\"";
}

void BossGun::Start() {
    GameObject* p = GameObject::Find("Player");
    player = p ? p->transform : nullptr;
    // The boss template must provide these; without them the gun fires what it can.
    if (!bullet) Log::Error(Where() + ": no projectile template; it cannot fire");
    for (std::size_t i = 0; i < spawns.size(); ++i)
        if (!spawns[i])
            Log::Error(Where() + ": muzzle " + std::to_string(i) + " is not set; it does not fire");
}

void BossGun::Update() {
    if (Transform* target = player.get(); look && target) {
        const Vec3 here = transform->Position(), there = target->Position();
        const float a = std::atan2(there.y - here.y, there.x - here.x) * kRad2Deg;
        // At 60 frames per second a lookSpeed of 5 closes 5/60, about 8 %, of the remaining angle
        // per frame. The clamp keeps a long frame from turning past the tank.
        const float t = std::clamp(lookSpeed * Time::DeltaTime(), 0.0f, 1.0f);
        transform->SetRotation(Quat::Slerp(transform->Rotation(), Quat::EulerZ(a), t));
    }
    if (Time::GameTime() > nextFire && !spawns.empty()) Fire();
}

void BossGun::Fire() {
    World& w = GetWorld();
    for (const Ref<Transform>& muzzle : spawns) {
        // Set before the checks below, so a missing muzzle, template or body still costs the full
        // wait instead of a retry every frame.
        nextFire = static_cast<float>(Time::GameTime()) + fireRate;
        Transform* at = muzzle.get();
        if (!at || !bullet) continue;
        GameObject* copy = w.Instantiate(bullet.get(), at->Position(), at->Rotation());
        bulletInstance = copy ? copy->GetComponent<Rigidbody2D>() : nullptr;
        if (!bulletInstance) {
            // The flag keeps this to one error per gun; otherwise every muzzle would log it in
            // every volley.
            if (copy && !warnedBody_)
                Log::Error(Where() + ": projectile template \"" + bullet->name +
                           "\" has no Rigidbody2D; its shots cannot fly");
            warnedBody_ = true;
            continue;
        }
        // The push follows the muzzle's own right axis, so muzzles set at different angles spread
        // the volley.
        bulletInstance->AddForce(at->Right().XY() * speedFire);
    }
}

static Registered<BossGun> kRegBossGun("BossGun");
