// AddRandomForce: before its first frame pushes its own rigid body once by a
// random force and draws a spin; then turns the object by that spin every
// frame (per frame, not per second: faster at higher frame rates).
#pragma once

#include "platform/game_object.h"

template <class T>
class Fields;

class AddRandomForce : public Component {
public:
    float minForceX = 0, maxForceX = 0;
    float minForceY = 0, maxForceY = 0;
    float minRotation = 0, maxRotation = 0;  // degrees per frame
    float rotation = 0;                      // the spin drawn on start

    void Start() override;
    void Update() override;
    static void Describe(Fields<AddRandomForce>& f);
};
