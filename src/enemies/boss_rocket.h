// BossRocket: a homing rocket of the boss's launcher. For its first `time`
// seconds it flies straight at the tank, re-aimed every frame; after that at
// the point 20 % farther from the world's origin than the tank's last
// tracked position. It hurts the tank it touches, passes through enemies and
// enemy projectiles, bursts on anything else ("undestroy" objects included)
// and is gone after 30 s.
#pragma once

#include <cstdint>

#include "platform/game_object.h"

template <class T>
class Fields;

class PlayerController;

class BossRocket : public Component {
public:
    static constexpr float kLifetime = 30;

    // ---- tuning
    std::int32_t damage = 5;   // dealt to the tank
    Ref<GameObject> hitBlink;  // the burst effect template
    float speed = 10;          // flight speed, world units per second
    float time = 2;            // seconds of homing after creation

    // ---- state
    Ref<GameObject> target;                  // "Player", looked up before the first frame
    Vec3 lastPosition;                       // the tank's position in the last homing frame
    float startTime = 0;                     // game time at creation
    Ref<PlayerController> playerController;  // the tank that was hit

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    static void Describe(Fields<BossRocket>& f);

private:
    void SteerTowards(Vec3 point);
    void Burst();
};
