#include "player/wheel_control.h"

#include "platform/registry.h"
#include "platform/time.h"
#include "player/player_controller.h"

void WheelControl::Describe(Fields<WheelControl>& f) {
    f("speed", &WheelControl::speed);
    f("flag", &WheelControl::flag);
}

void WheelControl::Start() {
    GameObject* player = GetWorld().Find("Player");
    playerController = player ? player->GetComponent<PlayerController>() : nullptr;
}

// Per frame, not per second; the last step lands on exactly 0.
void WheelControl::Update() {
    // No step in a frame in which no game time passes (the level is paused).
    if (!flag || !playerController || Time::DeltaTime() <= 0) return;
    if (playerController->motorBaseSpeed > 1) {
        playerController->motorBaseSpeed -= speed;
    } else {
        playerController->motorBaseSpeed = 0;
        flag = false;
    }
}

static Registered<WheelControl> kRegWheelControl("WheelControl");
