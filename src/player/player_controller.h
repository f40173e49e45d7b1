// PlayerController: the tank. It drives left and right from the left stick
// within the visible width, spins its wheels with joint motors, turns the
// turret towards the right stick while a finger is down, keeps its hit points
// and health bar, and runs its destruction and its return after a revive.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/sprites.h"

template <class T>
class Fields;

class JoyStickController;

class PlayerController : public Component {
public:
    // ---- tuning
    float speed = 1;        // world units per second at full deflection; + the "laser" level
    float aimSpeed = 8;     // the turret covers aimSpeed x frame time of its remaining turn
    std::int32_t HP = 50;   // + 6 per "hp" level
    Ref<GameObject> explosion;  // template
    float motorSpeed = 450;      // wheel motor speed per unit of deflection
    float motorBaseSpeed = 400;  // idle wheel speed; runs down after the time-out
    Ref<GameObject> gun;         // the turret

    // ---- state
    std::vector<Ref<WheelJoint2D>> wheels;
    float moveSpeed = 0;
    JointMotor2D motor;
    std::int32_t totalHP = 0;
    Ref<SpriteRenderer> healthBar;
    Vec3 healthScale;
    Ref<Transform> bar;
    Ref<JoyStickController> joyStickController;
    float cameraSizeX = 12;
    float LeftJoystickHorizontal = 0;
    Vec2 fireDirection;

    // The tank of the running level.
    static inline Ref<PlayerController> Instance;

    void Hurt(int damage);
    // Back at full health where it was destroyed (after a revive video).
    void Continue();

    void Awake() override;
    void Start() override;
    void Update() override;
    static void Describe(Fields<PlayerController>& f);

private:
    void Die();
    // Looks up the child "HealthBar/Bar" into bar and healthBar.
    bool FindBar();
    void ShowHealth();
};
