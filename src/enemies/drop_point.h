// DropPoint: a fixed fixture that drops a bomb after `time` seconds and then
// every `repeatRate` seconds for as long as it exists. Each bomb is removed
// after 3 s at the latest (its own 3 s removal runs as well).
#pragma once

#include "platform/game_object.h"

template <class T>
class Fields;

class DropPoint : public Component {
public:
    static constexpr float kBombLifetime = 3;

    // ---- tuning
    float time = 0;        // seconds before the first drop
    float repeatRate = 0;  // seconds between drops; must be positive
    Ref<GameObject> bomb;  // the bomb template

    void Start() override;
    void Drop();
    static void Describe(Fields<DropPoint>& f);
};
