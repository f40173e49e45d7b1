// Destroy: removes its own scene object `time` seconds after its first frame
// (explosions, debris, anything short-lived that a template makes).
#pragma once

#include "platform/game_object.h"

template <class T>
class Fields;

class Destroy : public Component {
public:
    float time = 2;

    void Start() override;
    static void Describe(Fields<Destroy>& f);
};
