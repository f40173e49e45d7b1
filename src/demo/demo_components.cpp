/*
 * Small scene components that turn a contact, a joystick, a slider or a click into something
 * visible. They work independently of each other, and their references to other objects may be
 * empty: each is tested before use.
 */
#include "demo/demo_components.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/time.h"

#include <cmath>

static Registered<DemoContactCounter> regCounter("DemoContactCounter");
static Registered<DemoStickMover> regMover("DemoStickMover");
static Registered<DemoCarDriver> regCar("DemoCarDriver");
static Registered<DemoSpawner> regSpawner("DemoSpawner");

void DemoContactCounter::Describe(Fields<DemoContactCounter>& f) {
    f("label", &DemoContactCounter::label);
    f("count", &DemoContactCounter::count);
}

void DemoContactCounter::OnTriggerEnter2D(Collider2D&) {
    ++count;
    if (label) label->text = "接触次数: " + std::to_string(count);
}

void DemoStickMover::Describe(Fields<DemoStickMover>& f) {
    f("stick", &DemoStickMover::stick);
    f("speed", &DemoStickMover::speed);
}

void DemoStickMover::Update() {
    if (!stick) return;
    Vec2 d = stick->Direction();
    // Scaled by the frame time, so the speed is in units per second whatever the frame rate.
    transform->localPosition += Vec3{d.x, d.y, 0} * (speed * Time::DeltaTime());
}

void DemoCarDriver::Describe(Fields<DemoCarDriver>& f) {
    f("throttle", &DemoCarDriver::throttle);
    f("maxSpeed", &DemoCarDriver::maxSpeed);
}

void DemoCarDriver::Update() {
    // Maps 0..1 to -1..1: a slider at 0.75 gives 0.5, which with a maxSpeed of 720 sets the motors
    // to -360. Without a slider the motors stay on at speed 0.
    float t = throttle ? throttle->NormalizedValue() * 2 - 1 : 0;  // the slider's middle is idle
    for (WheelJoint2D* w : gameObject->GetComponents<WheelJoint2D>()) {
        w->useMotor = true;
        w->motor.motorSpeed = -t * maxSpeed;
    }
}

void DemoSpawner::Describe(Fields<DemoSpawner>& f) {
    f("crate", &DemoSpawner::crate);
    f("spawnPoint", &DemoSpawner::spawnPoint);
}

void DemoSpawner::Awake() {
    if (auto* b = GetComponent<Button>())
        b->onClick.AddListener(this, "Spawn", [this] {
            if (!crate) return;
            // Only x is spread: from (0, 4, 0) a crate appears at height 4 with x between -2 and
            // 2.
            Vec3 p = spawnPoint + Vec3{Random::Range(-2.0f, 2.0f), 0, 0};
            GetWorld().Instantiate(crate.get(), p, Quat::EulerZ(Random::Range(0.0f, 90.0f)));
        });
}
