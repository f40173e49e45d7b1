// LookAt: a turret aimed by the pointer instead of a stick. Every frame it
// turns towards the pointer's point in the world, fires a shot towards it
// every fireRate seconds (whether or not the pointer is pressed), and drags
// the tank body along the ground under the pointer. The shot's speed grows
// with the pointer's distance from the turret: its velocity is the offset to
// the pointer times `speed`.
#pragma once

#include <string>

#include "platform/physics.h"
#include "platform/sprites.h"

template <class T>
class Fields;

class LookAt : public Component {
public:
    float lookSpeed = 5;       // share of the remaining turn per second
    float speed = 0;           // shot velocity per unit of distance to the pointer
    Ref<GameObject> shot;      // the shot template, with a rigid body
    Ref<Transform> shotSpawn;  // the muzzle: where shots appear and how they are turned
    float fireRate = 0;        // seconds between shots
    Ref<GameObject> tank;      // the tank body, moved with its rigid body
    float nextFire = 0;        // game time after which the next shot fires

    void Start() override;
    void Update() override;
    static void Describe(Fields<LookAt>& f);

private:
    static constexpr float kShotLifetime = 1;
    void Fire(Vec2 offset);
    [[nodiscard]] std::string Where() const;
    bool warnedShot_ = false;
    bool warnedCamera_ = false;
};
