// BulletController: one bullet of the tank's main gun. Before its first frame
// it adds the saved "damage" level to its base damage and takes the look for
// that damage; it hurts the first enemy it touches, passes through the tank,
// other bullets and "undestroy" objects, bursts into a hit flash on anything
// else, and is gone after 2 s if it touches nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/game_object.h"
#include "platform/sprites.h"

template <class T>
class Fields;

class BulletController : public Component {
public:
    static constexpr float kLifetime = 2;

    std::int32_t damage = 1;   // tuning: base damage; + the "damage" level before the first frame
    Ref<GameObject> hitBlink;  // tuning: the hit flash template
    std::vector<Sprite> sprites;  // tuning: the look, indexed by the final damage

    void Start() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    static void Describe(Fields<BulletController>& f);

private:
    void Burst();
};
