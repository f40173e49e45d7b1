// A busy level headless at 10, 100 and 1000 bodies: the ground, the tank on
// three motorised wheels, a boss with 3 guns, and the rest bullets, bombers,
// bombs and stars in the mix of a level, stepped through the engine
// (World::Frame at 1/60 s, one component Update per object) and, in the same
// run, by a bare Box2D program doing the same work: the same world, bodies,
// masses, damping, fixtures, friction, joints, contact filter and listener,
// and the same moves before each step (the tank's four bodies follow the
// driven root, wrapped objects jump back). Contact and trigger counts of the
// two sides are checked to agree within a few percent.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include "bench_support.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/physics/physics_system.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFramesPerRun = 600;

// Keeps its object inside the playfield, as the game's own per-frame code would.
int g_engineTriggers = 0;  // trigger-enter calls on wrapped objects, as the floor counts them
class Wrap : public Component {
public:
    float limit = 10;
    void Update() override {
        Vec3 p = transform->localPosition;
        if (p.x > limit) transform->localPosition.x = -limit;
        if (p.x < -limit) transform->localPosition.x = limit;
        if (p.y < -5) transform->localPosition.y = 5;
    }
    void OnTriggerEnter2D(Collider2D&) override { ++g_engineTriggers; }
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

// The fixed bodies: the ground, the tank's body and wheels, and the boss.
constexpr int kFixedBodies = 6;

// `count` movers in the mix of a busy level: of every 85, 40 bullets, 25
// bombers, 10 bombs and 10 stars, spread over the playfield.
std::vector<Spec> Movers(int count) {
    std::vector<Spec> s;
    for (int n = 0; n < count; ++n) {
        const int k = n % 85, i = n / 85 * 7 + k;
        const float shift = 0.13f * static_cast<float>(n / 85);
        if (k < 40)  // bullets
            s.push_back({{-8.0f + 0.4f * k + shift, -1.0f + 0.1f * (i % 20)}, {12, 0.5f}, {0.2f, 0.1f}, 0, false});
        else if (k < 65)  // bombers
            s.push_back({{-9.0f + 0.7f * (k - 40) + shift, 2.0f + 0.1f * (i % 5)},
                         {k % 2 ? 2.0f : -2.0f, 0},
                         {1.0f, 0.5f},
                         0,
                         false});
        else if (k < 75)  // bombs
            s.push_back({{-6.0f + 1.3f * (k - 65) + shift, 3.0f}, {0, 0}, {0.2f, 0.2f}, 1, true});
        else  // stars
            s.push_back({{-5.0f + (k - 75) + shift, 0.0f}, {0.5f * (k - 80), 3}, {0.15f, 0.15f}, 0.3f, true});
    }
    return s;
}

// ------------------------------------------------------------------ engine

std::unique_ptr<World> EngineWorld(int bodies) {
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
    for (const Spec& s : Movers(bodies - kFixedBodies)) {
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

// What the floor keeps per fixture, as the engine keeps a collider handle:
// its layer for the contact filter, and whether its object counts triggers.
struct BareFixture {
    int layer = 0;
    bool wrapped = false;
};

// The floor: plain Box2D with the engine's settings spelled out. Bodies
// whose pose the frame's code changed are moved before the next step
// (SetTransform and woken), as the engine moves a body whose transform was
// set; sensor contacts are queued by the listener and counted after the step.
struct BareWorld : b2ContactListener, b2ContactFilter {
    b2World world{b2Vec2(0, -9.81f)};
    std::vector<BareFixture> fixtures;
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> queued;
    bool layerMatrix[32][32] = {};
    // A body and the pose the frame's code last gave it.
    struct Moved {
        b2Body* body;
        bool wrapped;
        b2Vec2 pending;
        bool move = false;
    };
    std::vector<Moved> movers;  // the movers and the boss, wrapped on their own
    std::vector<b2Body*> tankParts;  // the tank's body and wheels, under the driven root
    float rootX = 0, t = 0, acc = 0;
    bool rootMoved = false;
    float rootDelta = 0;
    int triggers = 0;

    b2Body* Make(b2BodyType type, Vec2 pos, float gravity) {
        b2BodyDef d;
        d.type = type;
        d.position = {pos.x, pos.y};
        d.gravityScale = gravity;
        d.angularDamping = 0.05f;  // the engine's default angular drag
        return world.CreateBody(&d);
    }
    void Fixture(b2Body* b, const b2Shape& shape, bool sensor, bool wrapped) {
        b2FixtureDef f;
        f.shape = &shape;
        f.density = 1;
        f.friction = 0.4f;  // the engine's collider default
        f.restitution = 0;
        f.isSensor = sensor;
        fixtures.push_back({0, wrapped});
        f.userData.pointer = fixtures.size() - 1;
        b->CreateFixture(&f);
    }
    void Box(b2Body* b, Vec2 size, bool sensor, bool wrapped, Vec2 center = {}) {
        b2PolygonShape s;
        s.SetAsBox(size.x / 2, size.y / 2, {center.x, center.y}, 0);
        Fixture(b, s, sensor, wrapped);
    }
    void Circle(b2Body* b, float r, bool sensor, bool wrapped) {
        b2CircleShape s;
        s.m_radius = r;
        Fixture(b, s, sensor, wrapped);
    }
    // The engine's mass rule: the rigidbody's mass, the shapes' inertia scaled to it.
    static void Mass(b2Body* b, float mass) {
        b2MassData md;
        b->GetMassData(&md);
        md.I *= mass / md.mass;
        md.mass = mass;
        b->SetMassData(&md);
    }

    explicit BareWorld(int bodies) {
        for (auto& row : layerMatrix)
            for (bool& v : row) v = true;
        world.SetContactListener(this);
        world.SetContactFilter(this);
        Box(Make(b2_staticBody, {0, -4.5f}, 1), {40, 1}, false, false);
        b2Body* tank = Make(b2_dynamicBody, {0, -3.3f}, 1);
        Box(tank, {2, 0.6f}, false, false);
        Mass(tank, 5);
        tankParts.push_back(tank);
        for (int i = 0; i < 3; ++i) {
            b2Body* wb = Make(b2_dynamicBody, {-0.8f + 0.8f * i, -3.7f}, 1);
            Circle(wb, 0.3f, false, true);
            Mass(wb, 1);
            tankParts.push_back(wb);
            b2WheelJointDef j;
            j.Initialize(tank, wb, wb->GetPosition(), {0, 1});
            b2LinearStiffness(j.stiffness, j.damping, 2, 0.7f, tank, wb);
            j.enableMotor = true;
            j.motorSpeed = -400 * kDeg2Rad;
            j.maxMotorTorque = 1000;
            world.CreateJoint(&j);
        }
        for (const Spec& s : Movers(bodies - kFixedBodies)) {
            b2Body* b = Make(b2_dynamicBody, s.pos, s.gravity);
            if (s.circle)
                Circle(b, s.size.x, true, true);
            else
                Box(b, s.size, true, true);
            Mass(b, 1);
            b->SetLinearVelocity({s.vel.x, s.vel.y});
            movers.push_back({b, true, {}});
        }
        b2Body* boss = Make(b2_dynamicBody, {6, 1}, 0);
        Box(boss, {1, 1}, true, true);
        for (int i = 0; i < 3; ++i) Box(boss, {0.6f, 0.2f}, true, true, {-1.0f, -0.6f + 0.6f * i});
        Mass(boss, 1);
        movers.push_back({boss, true, {}});
    }

    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        const std::size_t ia = a->GetUserData().pointer, ib = b->GetUserData().pointer;
        if (ia >= fixtures.size() || ib >= fixtures.size()) return false;
        return layerMatrix[fixtures[ia].layer][fixtures[ib].layer];
    }
    void BeginContact(b2Contact* c) override {
        b2Fixture* a = c->GetFixtureA();
        b2Fixture* b = c->GetFixtureB();
        if (!a->IsSensor() && !b->IsSensor()) return;
        queued.push_back({a->GetUserData().pointer, b->GetUserData().pointer});
    }

    void Step() {
        // Poses the frame's code set: the driven root carries the tank's bodies.
        if (rootMoved) {
            for (b2Body* b : tankParts) {
                b2Vec2 p = b->GetPosition();
                p.x += rootDelta;
                b->SetTransform(p, b->GetAngle());
                b->SetAwake(true);
            }
            rootMoved = false;
        }
        for (Moved& m : movers) {
            if (!m.move) continue;
            m.body->SetTransform(m.pending, m.body->GetAngle());
            m.body->SetAwake(true);
            m.move = false;
        }
        world.Step(0.02f, PhysicsSystem2D::kVelocityIterations, PhysicsSystem2D::kPositionIterations);
        for (auto& [a, b] : queued) triggers += fixtures[a].wrapped + fixtures[b].wrapped;
        queued.clear();
    }

    void Frame() {
        acc += kFrame;
        while (acc + 1e-6f >= 0.02f) {
            acc -= 0.02f;
            Step();
        }
        // The frame's code: the root is driven on its x, wrapped objects jump back.
        t += kFrame;
        const float x = 3.0f * std::sin(t);
        rootDelta += x - rootX;
        rootMoved = rootMoved || x != rootX;
        rootX = x;
        if (!rootMoved) rootDelta = 0;
        for (Moved& m : movers) {
            b2Vec2 p = m.move ? m.pending : m.body->GetPosition();
            const b2Vec2 was = p;
            if (p.x > 10) p.x = -10;
            if (p.x < -10) p.x = 10;
            if (p.y < -5) p.y = 5;
            if (p.x != was.x || p.y != was.y) {
                m.pending = p;
                m.move = true;
            }
        }
    }
};

void BM_BusyLevelFrame(benchmark::State& state) {
    const int bodies = static_cast<int>(state.range(0));
    g_engineTriggers = 0;
    auto engine = EngineWorld(bodies);
    BareWorld bare(bodies);
    char what[64];
    std::snprintf(what, sizeof what, "busy level frame, %d bodies", bodies);
    // Both sides first run into the level's steady state (contacts made).
    for (int i = 0; i < 120; ++i) {
        engine->Frame(kFrame);
        bare.Frame();
    }
    benchsupport::SideBySide(
        state, bodies >= 1000 ? 60 : kFramesPerRun, [&] { engine->Frame(kFrame); },
        [&] { bare.Frame(); }, what,
        bodies <= 100 ? "<= 0.25 ms, <= 2x" : "<= 2x");
    // The same work: as many bodies, contacts and trigger calls on both sides.
    b2World& engineBox2D = engine->GetSystem<PhysicsSystem2D>()->Box2DWorld();
    const int engineContacts = engineBox2D.GetContactCount();
    const int bareContacts = bare.world.GetContactCount();
    state.counters["bodies"] = static_cast<double>(bare.world.GetBodyCount());
    state.counters["engine_bodies"] = static_cast<double>(engineBox2D.GetBodyCount());
    state.counters["contacts"] = engineContacts;
    state.counters["bare_contacts"] = bareContacts;
    state.counters["triggers"] = g_engineTriggers;
    state.counters["bare_triggers"] = bare.triggers;
    std::printf("%s: contacts %d vs %d, trigger calls %d vs %d (engine vs bare, within 5%%)\n",
                what, engineContacts, bareContacts, g_engineTriggers, bare.triggers);
    auto near = [](double a, double b) { return std::fabs(a - b) <= 0.05 * std::max(a, b) + 2; };
    if (engineBox2D.GetBodyCount() != bare.world.GetBodyCount() ||
        !near(engineContacts, bareContacts) || !near(g_engineTriggers, bare.triggers))
        state.SkipWithError("the floor does not do the engine's work");
}
BENCHMARK(BM_BusyLevelFrame)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
