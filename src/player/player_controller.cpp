/*
 * Runs the tank from its two sticks and carries its hit points through damage, destruction and
 * return. Awake creates the sticks, applies the saved levels and prepares the health bar; Start
 * collects the wheel joints; Update then turns the left stick into movement and wheel spin and the
 * right one into the turret's angle. Hurt leads to Die, which switches the object off and ends the
 * level, and Continue switches it on again with full hit points.
 */
#include "player/player_controller.h"

#include <algorithm>
#include <cmath>

#include "ads/ads_mgr.h"
#include "match/game_controller.h"
#include "platform/app.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/world.h"
#include "player/joystick_controller.h"

namespace {
// Joints beyond the first three are collected but keep their own motor settings.
constexpr int kDrivenWheels = 3;
// Applies to the wheel motors only; a smaller deflection still moves the tank.
constexpr float kMotorThreshold = 0.1f;
// At or below this stick length the turret keeps its angle.
constexpr float kAimThreshold = 0.1f;
constexpr float kExplosionLifetime = 4;
}  // namespace

void PlayerController::Describe(Fields<PlayerController>& f) {
    f("speed", &PlayerController::speed);
    f("aimSpeed", &PlayerController::aimSpeed);
    f("HP", &PlayerController::HP);
    f("explosion", &PlayerController::explosion);
    f("motorSpeed", &PlayerController::motorSpeed);
    f("motorBaseSpeed", &PlayerController::motorBaseSpeed);
    f("gun", &PlayerController::gun);
    f("moveSpeed", &PlayerController::moveSpeed);
    f("totalHP", &PlayerController::totalHP);
    f("healthScale", &PlayerController::healthScale);
    f("cameraSizeX", &PlayerController::cameraSizeX);
    f("LeftJoystickHorizontal", &PlayerController::LeftJoystickHorizontal);
    f("fireDirection", &PlayerController::fireDirection);
}

void PlayerController::Awake() {
    Instance = this;
    Application::SetTargetFrameRate(60);
    // Half the view's width less a margin of 1: an orthographicSize of 5 at an aspect of 1.6 gives
    // 7, so Update keeps x between -7 and 7.
    if (Camera* cam = Camera::Main())
        cameraSizeX = cam->orthographicSize * cam->Aspect() - 1;
    else
        Log::Warning("PlayerController: no main camera; the tank keeps its default driving limit");
    const Vec3 start = transform->Position();
    // The driving limits are symmetric about x = 0, so the tank starts midway between them.
    transform->SetPosition({0, start.y, start.z});

    // Each tank brings its own pair of sticks.
    World& w = GetWorld();
    if (GameObject* tmpl = w.LoadTemplate("joyStickController"); tmpl && !joyStickController)
        if (GameObject* copy = w.Instantiate(tmpl)) joyStickController = copy->GetComponent<JoyStickController>();

    if (GameController* gc = GameController::Find()) {
        gc->UpdatePrefs();
        // With a base of 50 and an "hp" level of 5, HP becomes 80. totalHP is taken after the
        // addition, so the bar starts full and Continue restores the upgraded amount.
        HP += 6 * gc->hp;
        totalHP = HP;
        speed += static_cast<float>(gc->laser);
    } else {
        Log::Error("PlayerController: no \"GameController\" in the level; upgrades not applied");
        totalHP = HP;
    }

    if (!FindBar()) return;
    // Must be recorded before ShowHealth, which computes the bar's width from it and then
    // overwrites the bar's scale.
    healthScale = bar->localScale;
    ShowHealth();
}

bool PlayerController::FindBar() {
    Transform* b = transform->Find("HealthBar/Bar");
    bar = b;
    healthBar = b ? b->gameObject->GetComponent<SpriteRenderer>() : nullptr;
    return b != nullptr;
}

void PlayerController::ShowHealth() {
    if (!bar) return;
    // Computed in float: 40 of 80 hit points give half the starting width, where an integer
    // division would give 0.
    const float x = healthScale.x * static_cast<float>(HP) / static_cast<float>(totalHP);
    bar->localScale = {x, 1, 1};
}

void PlayerController::Start() {
    wheels.clear();
    if (Transform* body = transform->Find("Tank-Body"))
        for (WheelJoint2D* j : body->gameObject->GetComponents<WheelJoint2D>()) wheels.emplace_back(j);
    if (wheels.empty()) {
        Log::Error("PlayerController: \"Tank-Body\" has no wheel joints");
        return;
    }
    // The first joint's motor serves as the pattern for the driven wheels. Update changes only its
    // motorSpeed, and its other settings are copied along.
    motor = wheels.front()->motor;
}

void PlayerController::Update() {
    Joystick* left = joyStickController ? joyStickController->LeftJoystick() : nullptr;
    Joystick* right = joyStickController ? joyStickController->RightJoystick() : nullptr;
    const float dt = Time::DeltaTime();

    const float h = left ? left->Horizontal() : 0;
    LeftJoystickHorizontal = h;
    moveSpeed = h * speed * dt;
    // The motor turns against the sign of the deflection: h = 0.5 at motorSpeed 450 gives -225,
    // and a stick at rest gives the idle -400.
    motor.motorSpeed = std::fabs(h) > kMotorThreshold ? -(h * motorSpeed) : -motorBaseSpeed;

    const Vec3 p = transform->Position();
    transform->SetPosition({std::clamp(p.x + moveSpeed, -cameraSizeX, cameraSizeX), p.y, p.z});

    for (std::size_t i = 0; i < wheels.size() && i < kDrivenWheels; ++i)
        if (wheels[i]) wheels[i]->motor = motor;

    // Driving and wheels are done by now, so returning here skips only the aiming, and the turret
    // stays where it was last turned.
    if (!Input::GetPointerHeld() || !right) return;
    fireDirection = right->Direction();
    if (fireDirection.Length() > kAimThreshold && gun) {
        const float a = std::atan2(fireDirection.y, fireDirection.x) * kRad2Deg;
        // At aimSpeed 8 a frame of 0.02 s covers 0.16 of the remaining turn. The cap of 1 keeps a
        // long frame from turning past the stick's angle.
        const float t = std::min(1.0f, aimSpeed * dt);
        gun->transform->SetRotation(Quat::Lerp(gun->transform->Rotation(), Quat::EulerZ(a), t));
    }
}

void PlayerController::Hurt(int damage) {
    // A destroyed tank is off the field until its revive: a hit that arrives
    // after the one that destroyed it changes nothing, so the tank is not
    // destroyed, nor the level lost, a second time.
    if (!gameObject->ActiveInHierarchy()) return;
    HP -= damage;
    ShowHealth();
    if (HP <= 0) Die();
}

void PlayerController::Die() {
    World& w = GetWorld();
    if (explosion)
        if (GameObject* boom = w.Instantiate(explosion.get(), transform->Position(), transform->Rotation()))
            w.Destroy(boom, kExplosionLifetime);
    // Switched off before EndGame is called, so any further Hurt is already turned away by its
    // activity test.
    gameObject->SetActive(false);
    // The tank is already gone; a broken result panel or a missing ad
    // manager must not stop the rest.
    if (GameController* gc = GameController::Find())
        gc->EndGame(false);
    else
        Log::Warning("PlayerController: no \"GameController\" to end the level");
    if (AdsMgr::ins)
        AdsMgr::ins->RequestNativeInterstitialAd([] {
            // Tested again because the manager may be gone by the time the callback runs.
            if (AdsMgr::ins) AdsMgr::ins->RequestAds(AdsMgr::AdsType::ShowNativePatch, AdsMgr::m_PatchAdParam);
        });
}

void PlayerController::Continue() {
    // totalHP already includes the saved levels from Awake, so they are not added a second time.
    HP = totalHP;
    gameObject->SetActive(true);
    if (FindBar()) bar->localScale = {1, 1, 1};
}

static Registered<PlayerController> kRegPlayerController("PlayerController");
