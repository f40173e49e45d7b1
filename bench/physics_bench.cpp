// A busy level headless: the tank on three motorised wheels, 40 bullets, 25
// bombers, 10 bombs, 10 stars, a boss with 3 guns and the ground, stepped
// through the engine (World::Frame at 1/60 s, one component Update per object)
// and the same bodies in a bare Box2D world stepped as often, in the same run.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include "bench_support.h"

#include <memory>
#include <vector>

#include "platform/physics.h"
#include "platform/world.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFramesPerRun = 600;

// Keeps its object inside the playfield, as the game's own per-frame code would.
class Wrap : public Component {
public:
    float limit = 10;
    int hits = 0;
    void Update() override {
        Vec3 p = transform->localPosition;
        if (p.x > limit) transform->localPosition.x = -limit;
        if (p.x < -limit) transform->localPosition.x = limit;
        if (p.y < -5) transform->localPosition.y = 5;
    }
    void OnTriggerEnter2D(Collider2D&) override { ++hits; }
};

// Drives the tank on the transform every frame, like the player's stick.
class Drive : public Component {
public:
    float t = 0;
    void Update() override {
        t += Time::DeltaTime();
        transform->localPosition.x = 3.0f * std::sin(t);
    }
};

struct Spec {
    Vec2 pos, vel, size;
    float gravity;
    bool circle;
};

std::vector<Spec> Movers() {
    std::vector<Spec> s;
    for (int i = 0; i < 40; ++i)  // bullets
        s.push_back(
            {{-8.0f + 0.4f * i, -1.0f + 0.1f * (i % 20)}, {12, 0.5f}, {0.2f, 0.1f}, 0, false});
    for (int i = 0; i < 25; ++i)  // bombers
        s.push_back({{-9.0f + 0.7f * i, 2.0f + 0.1f * (i % 5)},
                     {i % 2 ? 2.0f : -2.0f, 0},
                     {1.0f, 0.5f},
                     0,
                     false});
    for (int i = 0; i < 10; ++i)  // bombs
        s.push_back({{-6.0f + 1.3f * i, 3.0f}, {0, 0}, {0.2f, 0.2f}, 1, true});
    for (int i = 0; i < 10; ++i)  // stars
        s.push_back({{-5.0f + i, 0.0f}, {0.5f * (i - 5), 3}, {0.15f, 0.15f}, 0.3f, true});
    return s;
}

// ------------------------------------------------------------------ engine

std::unique_ptr<World> EngineWorld() {
    auto w = std::make_unique<World>();
    GameObject* ground = w->CreateObject("Ground");
    ground->transform->localPosition = {0, -4.5f, 0};
    ground->AddComponent<BoxCollider2D>()->size = {40, 1};

    GameObject* player = w->CreateObject("Player");
    player->AddComponent<Drive>();
    GameObject* body = w->CreateObject("Tank-Body", player->transform);
    body->transform->localPosition = {0, -3.3f, 0};
    body->AddComponent<Rigidbody2D>()->mass = 5;
    body->AddComponent<BoxCollider2D>()->size = {2, 0.6f};
    for (int i = 0; i < 3; ++i) {
        GameObject* wheel = w->CreateObject("Wheel", player->transform);
        wheel->transform->localPosition = {-0.8f + 0.8f * i, -3.7f, 0};
        auto* rb = wheel->AddComponent<Rigidbody2D>();
        wheel->AddComponent<CircleCollider2D>()->radius = 0.3f;
        wheel->AddComponent<Wrap>();
        auto* j = body->AddComponent<WheelJoint2D>();
        j->connectedBody = rb;
        j->anchor = {-0.8f + 0.8f * i, -0.4f};
        j->useMotor = true;
        j->motor = {-400, 1000};
    }
    for (const Spec& s : Movers()) {
        GameObject* o = w->CreateObject("Mover");
        o->transform->localPosition = {s.pos.x, s.pos.y, 0};
        auto* rb = o->AddComponent<Rigidbody2D>();
        rb->gravityScale = s.gravity;
        rb->SetVelocity(s.vel);
        Collider2D* c;
        if (s.circle) {
            auto* cc = o->AddComponent<CircleCollider2D>();
            cc->radius = s.size.x;
            c = cc;
        } else {
            auto* bc = o->AddComponent<BoxCollider2D>();
            bc->size = s.size;
            c = bc;
        }
        c->isTrigger = true;
        o->AddComponent<Wrap>();
    }
    GameObject* boss = w->CreateObject("Boss");
    boss->transform->localPosition = {6, 1, 0};
    boss->AddComponent<Rigidbody2D>()->gravityScale = 0;
    boss->AddComponent<BoxCollider2D>()->isTrigger = true;
    boss->AddComponent<Wrap>();
    for (int i = 0; i < 3; ++i) {
        GameObject* gun = w->CreateObject("Gun", boss->transform);
        gun->transform->localPosition = {-1.0f, -0.6f + 0.6f * i, 0};
        auto* c = gun->AddComponent<BoxCollider2D>();
        c->size = {0.6f, 0.2f};
        c->isTrigger = true;
        gun->AddComponent<Wrap>();
    }
    return w;
}

// -------------------------------------------------------------- bare Box2D

struct BareWorld {
    b2World world{b2Vec2(0, -9.81f)};
    std::vector<b2Body*> movers;
    b2Body* tank = nullptr;
    std::vector<b2Body*> wheels;
    float t = 0, acc = 0;

    b2Body* Make(b2BodyType type, Vec2 pos, float gravity) {
        b2BodyDef d;
        d.type = type;
        d.position = {pos.x, pos.y};
        d.gravityScale = gravity;
        return world.CreateBody(&d);
    }
    static void Box(b2Body* b, Vec2 size, bool sensor, Vec2 center = {}) {
        b2PolygonShape s;
        s.SetAsBox(size.x / 2, size.y / 2, {center.x, center.y}, 0);
        b2FixtureDef f;
        f.shape = &s;
        f.density = 1;
        f.isSensor = sensor;
        b->CreateFixture(&f);
    }
    static void Circle(b2Body* b, float r, bool sensor) {
        b2CircleShape s;
        s.m_radius = r;
        b2FixtureDef f;
        f.shape = &s;
        f.density = 1;
        f.isSensor = sensor;
        b->CreateFixture(&f);
    }

    BareWorld() {
        Box(Make(b2_staticBody, {0, -4.5f}, 1), {40, 1}, false);
        tank = Make(b2_dynamicBody, {0, -3.3f}, 1);
        Box(tank, {2, 0.6f}, false);
        for (int i = 0; i < 3; ++i) {
            b2Body* wb = Make(b2_dynamicBody, {-0.8f + 0.8f * i, -3.7f}, 1);
            Circle(wb, 0.3f, false);
            wheels.push_back(wb);
            b2WheelJointDef j;
            j.Initialize(tank, wb, wb->GetPosition(), {0, 1});
            b2LinearStiffness(j.stiffness, j.damping, 2, 0.7f, tank, wb);
            j.enableMotor = true;
            j.motorSpeed = -400 * kDeg2Rad;
            j.maxMotorTorque = 1000;
            world.CreateJoint(&j);
        }
        for (const Spec& s : Movers()) {
            b2Body* b = Make(b2_dynamicBody, s.pos, s.gravity);
            if (s.circle) {
                Circle(b, s.size.x, true);
            } else {
                Box(b, s.size, true);
            }
            b->SetLinearVelocity({s.vel.x, s.vel.y});
            movers.push_back(b);
        }
        b2Body* boss = Make(b2_dynamicBody, {6, 1}, 0);
        Box(boss, {1, 1}, true);
        for (int i = 0; i < 3; ++i) Box(boss, {0.6f, 0.2f}, true, {-1.0f, -0.6f + 0.6f * i});
        movers.push_back(boss);
    }

    void Frame() {
        t += kFrame;
        acc += kFrame;
        while (acc + 1e-6f >= 0.02f) {
            acc -= 0.02f;
            // The tank is driven on its x, as the engine side does.
            const float x = 3.0f * std::sin(t);
            tank->SetTransform({x, tank->GetPosition().y}, tank->GetAngle());
            world.Step(0.02f, 8, 3);
        }
        for (b2Body* b : movers) {
            b2Vec2 p = b->GetPosition();
            if (p.x > 10 || p.x < -10 || p.y < -5)
                b->SetTransform({p.x > 10    ? -10
                                 : p.x < -10 ? 10
                                             : p.x,
                                 p.y < -5 ? 5 : p.y},
                                b->GetAngle());
        }
    }
};

void BM_BusyLevelFrame(benchmark::State& state) {
    auto engine = EngineWorld();
    BareWorld bare;
    benchsupport::SideBySide(
        state, kFramesPerRun, [&] { engine->Frame(kFrame); }, [&] { bare.Frame(); }, "busy level frame",
        "<= 0.25 ms, <= 2x");
}
BENCHMARK(BM_BusyLevelFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
