// Small components of the engine demo scene (not part of the game).
#pragma once

#include <string>

#include "platform/game_object.h"
#include "platform/joystick.h"
#include "platform/physics.h"
#include "platform/ui.h"

template <class T>
class Fields;

// Counts the trigger contacts that begin on its object and shows the count.
class DemoContactCounter : public Component {
public:
    Ref<Text> label;
    int count = 0;
    void OnTriggerEnter2D(Collider2D& other) override;
    static void Describe(Fields<DemoContactCounter>& f);
};

// Moves its object in the world from a joystick's direction.
class DemoStickMover : public Component {
public:
    Ref<Joystick> stick;
    float speed = 4;
    void Update() override;
    static void Describe(Fields<DemoStickMover>& f);
};

// Drives a wheeled body: the slider sets the wheel motors' speed.
class DemoCarDriver : public Component {
public:
    Ref<Slider> throttle;
    float maxSpeed = 720;  // degrees per second
    void Update() override;
    static void Describe(Fields<DemoCarDriver>& f);
};

// A button that drops another crate from `spawnPoint`.
class DemoSpawner : public Component {
public:
    Ref<GameObject> crate;
    Vec3 spawnPoint{0, 4, 0};
    void Awake() override;
    static void Describe(Fields<DemoSpawner>& f);
};
