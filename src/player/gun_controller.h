// GunController: the tank's self-firing main gun. While the tank is on the
// field it fires a volley every `fireRate` seconds from one, two or three
// muzzles by the saved "guns" level, flashes the muzzle, plays the shot of
// its child "Tank_Gun-1", and in frames with a volley launches a homing
// rocket when `rocketRate` seconds have passed since the last one.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/game_object.h"
#include "platform/physics.h"

template <class T>
class Fields;

class GunController : public Component {
public:
    static constexpr float kSplay = 7;  // degrees the side muzzles turn apart at "guns" level 1
    static constexpr int kMuzzles = 3;

    // ---- main gun (tuning)
    Ref<GameObject> bullet;              // template with a rigid body
    std::vector<Ref<Transform>> spawns;  // muzzles: 0 the middle barrel, 1 and 2 the side ones
    float fireRate = 0.15f;              // seconds between volleys
    float speedFire = 20;                // force given once to each bullet along its muzzle
    Ref<Animator> gunFireAnim;           // muzzle flash, fired by its "Fire" trigger
    // ---- rockets (tuning)
    Ref<GameObject> rocket;       // template with a rigid body
    Ref<Transform> rocketSpawns;  // launch point and launch rotation
    float rocketRate = 0.5f;      // least time between two rockets

    // ---- state
    float nextFire = 0;  // game time after which the next volley may fire
    float nextRocket = 0;
    std::int32_t guns = 0;            // the saved "guns" level
    Ref<Rigidbody2D> bulletInstance;  // the bullet spawned last

    void Start() override;
    void Update() override;
    static void Describe(Fields<GunController>& f);

private:
    void Shoot(int muzzle);
    void LaunchRocket();
    [[nodiscard]] std::string Where() const;
    Ref<AudioSource> shot_;
    bool warnedBody_ = false;
};
