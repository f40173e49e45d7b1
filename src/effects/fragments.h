// Fragments: before its first frame throws out one copy of each debris
// template at this object's place, each pushed once by a random force and
// spun by a random torque.
#pragma once

#include <vector>

#include "platform/game_object.h"

template <class T>
class Fields;

class Fragments : public Component {
public:
    std::vector<Ref<GameObject>> fragmentsGO;  // debris templates, each with a rigid body
    float minForceX = 0, maxForceX = 0;
    float minForceY = 0, maxForceY = 0;
    float minRotation = 0, maxRotation = 0;  // spin torque

    void Start() override;
    static void Describe(Fields<Fragments>& f);
};
