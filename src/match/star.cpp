#include "match/star.h"

#include "match/game_controller.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/registry.h"

void Star::Start() {
    GetWorld().Destroy(gameObject, kLifetime);
}

// Between a pickup and its removal the star still counts further contacts
// with the tank's other colliders.
void Star::OnTriggerEnter2D(Collider2D& other) {
    if (!other.gameObject->CompareTag("Player")) return;
    if (GameController* gc = GameController::Find())
        gc->AddStar(kValue);
    else
        Log::Error("Star: no \"GameController\" to count the pickup");
    if (auto* sound = GetComponent<AudioSource>()) sound->Play();
    GetWorld().Destroy(gameObject, kPickupLinger);
}

static Registered<Star> kRegStar("Star");
