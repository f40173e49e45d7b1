// BossAi: the boss's flight. It waits where it came in for a first pause,
// then keeps heading for a spot offset from where the tank was when the spot
// was chosen, closing a fraction of the remaining way each frame (frame time
// x its approach rate, at most all of it), and picks a new spot after every
// further pause.
#pragma once

#include "platform/game_object.h"

template <class T>
class Fields;

class BossAi : public Component {
public:
    // ---- tuning, on the boss template
    float minDistanceX = 2, maxDistanceX = 3;  // x offset of a new spot from the tank
    float minDistanceY = 2, maxDistanceY = 3;  // y offset
    float minSpeed = 1, maxSpeed = 2;          // approach rate
    float minTimeTurn = 1, maxTimeTurn = 3;    // seconds between new spots

    // ---- state
    Vec2 nextPosition;
    float nextSpeed = 0;
    Ref<GameObject> player;  // "Player", looked up before the first frame
    bool turning = false;    // moving towards nextPosition

    void Start() override;
    void Update() override;
    static void Describe(Fields<BossAi>& f);

private:
    // One pause and one new spot; it starts the next run before it sets off.
    Routine Turn();
};
