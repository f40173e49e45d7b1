// EnemyController: the bomber's bomb bay. Before its first frame it draws
// the horizontal distance to the tank at which it will drop (once, both
// bounds possible); the first frame it is that close or closer it starts its
// one burst of BombCount bombs, at most one a frame and bombRate seconds
// apart. Bombs dropped while the bomber is mirrored to fly right (local x
// scale exactly -1) get animR, all others animL. The flight itself is the
// wave spawner's business.
#pragma once

#include <cstdint>

#include "platform/animation.h"
#include "platform/game_object.h"

template <class T>
class Fields;

class EnemyController : public Component {
public:
    // ---- tuning, per bomber template
    float minDropX = 3;          // lower bound of the drop distance draw
    float maxDropX = 5;          // upper bound of the drop distance draw
    AnimatorController animL;    // for bombs of a bomber that is not mirrored
    AnimatorController animR;    // for bombs of a bomber mirrored to fly right
    Ref<GameObject> bomb;        // the bomb template
    float bombRate = 0.1f;       // seconds between the bombs of the burst
    std::int32_t BombCount = 1;  // bombs in the burst
    // This kind's flight speed as a multiple of the speed the wave spawner
    // draws: heavy bombers lumber, scouts dart. 1 keeps the drawn speed.
    float speedScale = 1;

    // ---- state
    Ref<GameObject> player;       // "Player", looked up once before the first frame
    float rangeBetween = 0;       // the horizontal distance measured in the latest frame
    float randomRange = 0;        // this bomber's drop distance
    float nextBomb = 0;           // game time after which the next bomb may drop
    bool startDrop = false;       // a burst is under way
    std::int32_t bombNumber = 0;  // bombs dropped so far in the burst
    bool droped = false;          // the burst has been triggered; never cleared

    void Start() override;
    void Update() override;
    static void Describe(Fields<EnemyController>& f);

private:
    void DropBomb();
};
