// BossGun: one of the boss's guns. It turns smoothly towards the tank when
// `look` is set and fires a volley every `fireRate` seconds: one copy of its
// projectile template from every muzzle, pushed once along the muzzle.
#pragma once

#include <vector>

#include "platform/game_object.h"
#include "platform/physics.h"

template <class T>
class Fields;

class BossGun : public Component {
public:
    // ---- tuning, on the boss template
    Ref<GameObject> bullet;              // the projectile template, with a rigid body
    std::vector<Ref<Transform>> spawns;  // the muzzles; every one fires each volley
    float fireRate = 0.15f;              // seconds between volleys
    float lookSpeed = 5;                 // turning rate towards the tank
    float speedFire = 20;                // launch force
    bool look = false;                   // whether the gun turns towards the tank

    // ---- state
    float nextFire = 0;               // game time after which the next volley fires
    Ref<Rigidbody2D> bulletInstance;  // the projectile fired last
    Ref<Transform> player;            // the tank's transform

    void Start() override;
    void Update() override;
    static void Describe(Fields<BossGun>& f);

private:
    void Fire();
    std::string Where() const;
    bool warnedBody_ = false;
};
