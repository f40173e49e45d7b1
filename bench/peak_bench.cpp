// The peak of a level, headless, beside bare Box2D doing the same physics in
// the same run: the wave spawner at its fastest (a launch every 0.22 s, 40 and
// more bombers in flight), their bombs, the tank firing three barrels and its
// rockets, and the boss with both guns firing shells and homing rockets.
// Targets: at most 2x the bare floor, and at most 0.25 ms a frame.
//
// Nobody dies, so that the peak lasts: bombers, boss and tank have endless
// hit points. The floor is exact by construction: a first run of the same
// level (same seed, same clock, same frames) records every body the game
// made, where, how and when, the force or velocity it was launched with and
// when it was removed; the floor makes and removes the same bodies in the
// same frames, steps them with the engine's settings, gathers the same
// trigger contacts, and steers what the game steers (rockets home, shells
// turn along their path, the boss moves where the game moved it).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "bench_support.h"
#include "enemies/boss_bullet.h"
#include "enemies/boss_gun.h"
#include "enemies/boss_rocket.h"
#include "enemies/enemy_mono.h"
#include "enemies/spawner.h"
#include "match/game_controller.h"
#include "platform/app.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/world.h"
#include "player/bullet_controller.h"
#include "player/gun_controller.h"
#include "player/player_controller.h"
#include "player/player_rocket.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kStep = 0.02f;
constexpr float kDeg = 57.29578f;
constexpr int kWarmUp = 12 * 60;  // until about 40 bombers are in flight
constexpr int kFramesPerRun = 600;
constexpr int kRuns = 5;
constexpr float kPeakPause = 0.22f;  // the spawner's pause between launches
constexpr float kAim = 60;           // the turret's angle, degrees
constexpr int kEndless = 1 << 30;

using benchsupport::ScratchPrefs;

// ------------------------------------------------------------------ engine

std::unique_ptr<World> PeakLevel() {
    Random::SetClock([] { return std::uint64_t{12345}; });
    Random::InitState(1);
    PrefsStore::SetInt("guns", 2);
    auto w = std::make_unique<World>();
    if (!w->LoadSceneNow("LevelBase")) return nullptr;
    for (const char* kind : {"Bomber", "BomberScout", "BomberHeavy", "Boss"})
        w->LoadTemplate(kind)->GetComponent<EnemyMono>()->HP = kEndless;
    auto* spawner = w->FindByPath("Spawner")->GetComponent<Spawner>();
    spawner->minTimeBetweenSpawns = spawner->maxTimeBetweenSpawns = kPeakPause;
    w->FindByPath("GameController")->GetComponent<GameController>()->totalTime = 1e6f;
    w->FindByPath("Player/Tank-Body/Turret")->transform->SetLocalEulerZ(kAim);
    PlayerController::Instance->HP = kEndless;
    w->Instantiate(w->LoadTemplate("Boss"), Vec3{0, 10, 0}, Quat{});
    return w;
}

// The bodies in the engine's physics world: one for each simulated rigid
// body, and one for each collider that has none of its own.
std::size_t EngineBodies(const World& w) {
    std::size_t n = 0;
    for (Component* c : w.Behaviours()) {
        if (c->IsDestroyed()) continue;
        if (auto* rb = dynamic_cast<Rigidbody2D*>(c)) n += rb->IsSimulated();
        if (auto* col = dynamic_cast<Collider2D*>(c))
            n += col->IsSimulated() && !col->AttachedRigidbody();
    }
    return n;
}

// ------------------------------------------------------------ the record

enum class Steer : std::uint8_t { None, PlayerRocket, BossRocket, Shell, Boss };

struct ShapeRecord {
    bool circle = false;
    Vec2 size;  // a box's, scaled
    float radius = 0;
    Vec2 offset;
    bool sensor = false;
    float friction = 0, bounciness = 0;
};

// One body of the game: when it was made and removed, and how.
struct BodyRecord {
    long made = 0, removed = -1;  // frames; made during, removed at the end of that frame
    b2BodyType type = b2_dynamicBody;
    Vec2 position, velocity, force;
    float angle = 0, gravity = 1, drag = 0, angularDrag = 0, mass = 1;
    bool fixedRotation = false;
    std::vector<ShapeRecord> shapes;
    Steer steer = Steer::None;
    int target = -1;  // a player rocket's target, an index into the record
    float speed = 0, homing = 0, turn = 0;
    double madeAt = 0;  // game time
};

struct WheelRecord {
    int car, wheel;  // indices into the record
    Vec2 anchor;     // world
    float axis, frequency, damping, motorSpeed, maxTorque;
};

struct Record {
    std::vector<BodyRecord> bodies;  // in the order they were made; the level's own first
    std::vector<WheelRecord> wheels;
    std::vector<Vec2> boss;               // the boss's position after every frame
    std::vector<std::size_t> bodyCounts;  // bodies in the engine's world after every frame
    Vec3 tank;                            // where the boss's rockets home
    long frames = 0;
};

b2BodyType ToB2(RigidbodyType2D t) {
    return t == RigidbodyType2D::Kinematic ? b2_kinematicBody
           : t == RigidbodyType2D::Static  ? b2_staticBody
                                           : b2_dynamicBody;
}

std::vector<ShapeRecord> ShapesOf(GameObject* o) {
    std::vector<ShapeRecord> out;
    const Vec3 s = o->transform->LossyScale();
    for (Collider2D* c : o->GetComponents<Collider2D>()) {
        ShapeRecord r;
        r.sensor = c->isTrigger;
        r.offset = {c->offset.x * s.x, c->offset.y * s.y};
        r.friction = c->friction;
        r.bounciness = c->bounciness;
        if (auto* box = dynamic_cast<BoxCollider2D*>(c)) {
            r.size = {box->size.x * std::fabs(s.x), box->size.y * std::fabs(s.y)};
        } else if (auto* circle = dynamic_cast<CircleCollider2D*>(c)) {
            r.circle = true;
            r.radius = circle->radius * std::max(std::fabs(s.x), std::fabs(s.y));
        }
        out.push_back(r);
    }
    return out;
}

BodyRecord RecordOf(Rigidbody2D* rb, long frame) {
    BodyRecord b;
    b.made = frame;
    b.type = ToB2(rb->bodyType);
    b.position = rb->Position();
    b.angle = rb->Rotation();
    b.velocity = rb->Velocity();
    b.gravity = rb->gravityScale;
    b.drag = rb->drag;
    b.angularDrag = rb->angularDrag;
    b.mass = rb->mass;
    b.fixedRotation = rb->fixedRotation;
    b.shapes = ShapesOf(rb->gameObject);
    b.madeAt = Time::GameTime();
    return b;
}

Vec2 RightOf(const GameObject* o, float force) {
    const Vec3 r = o->transform->Right();
    return Vec2{r.x, r.y} * force;
}

// Runs the peak for `frames` frames and writes down every body of it.
Record RecordPeak(long frames) {
    Record rec;
    rec.frames = frames;
    auto w = PeakLevel();
    if (!w) return rec;
    std::unordered_map<const GameObject*, int> index;  // live recorded objects
    std::vector<Ref<GameObject>> objects;              // by record index
    auto add = [&](Rigidbody2D* rb, long frame) {
        index[rb->gameObject] = static_cast<int>(rec.bodies.size());
        objects.emplace_back(rb->gameObject);
        rec.bodies.push_back(RecordOf(rb, frame));
        return &rec.bodies.back();
    };
    for (Component* c : w->Behaviours())
        if (auto* rb = dynamic_cast<Rigidbody2D*>(c)) add(rb, 0);
    GameObject* boss = w->Find("Boss");
    rec.bodies[static_cast<std::size_t>(index.at(boss))].steer = Steer::Boss;
    for (Component* c : w->Behaviours())
        if (auto* j = dynamic_cast<WheelJoint2D*>(c))
            rec.wheels.push_back(
                {index.at(j->AttachedRigidbody()->gameObject),
                 index.at(j->connectedBody->gameObject),
                 [&] {
                     const Vec3 a = j->transform->TransformPoint({j->anchor.x, j->anchor.y, 0});
                     return Vec2{a.x, a.y};
                 }(),
                 j->suspension.angle, j->suspension.frequency, j->suspension.dampingRatio,
                 j->motor.motorSpeed, j->motor.maxMotorTorque});
    rec.tank = PlayerController::Instance->transform->Position();
    const float gunForce =
        w->FindByPath("Player/Tank-Body/Turret")->GetComponent<GunController>()->speedFire;
    const float shellForce =
        boss->transform->Find("Cannon")->gameObject->GetComponent<BossGun>()->speedFire;
    const float rocketForce =
        boss->transform->Find("Launcher")->gameObject->GetComponent<BossGun>()->speedFire;

    std::vector<int> unaimed;  // player rockets whose target is not known yet
    for (long f = 1; f <= frames; ++f) {
        w->Frame(kFrame);
        for (auto it = index.begin(); it != index.end();) {
            if (!objects[static_cast<std::size_t>(it->second)]) {
                rec.bodies[static_cast<std::size_t>(it->second)].removed = f;
                it = index.erase(it);
            } else {
                ++it;
            }
        }
        for (int i : unaimed) {
            GameObject* o = objects[static_cast<std::size_t>(i)].get();
            auto* r = o ? o->GetComponent<PlayerRocket>() : nullptr;
            GameObject* t = r ? r->target.get() : nullptr;
            if (auto found = t ? index.find(t) : index.end(); found != index.end())
                rec.bodies[static_cast<std::size_t>(i)].target = found->second;
        }
        unaimed.clear();
        for (Component* c : w->Behaviours()) {
            auto* rb = dynamic_cast<Rigidbody2D*>(c);
            if (!rb || rb->IsDestroyed() || rb->gameObject->IsDestroyed() ||
                index.count(rb->gameObject))
                continue;
            GameObject* o = rb->gameObject;
            BodyRecord* b = add(rb, f);
            if (o->GetComponent<BulletController>()) b->force = RightOf(o, gunForce);
            if (auto* shell = o->GetComponent<BossBullet>()) {
                b->force = RightOf(o, shellForce);
                b->steer = Steer::Shell;
                b->turn = shell->rotateSpeed;
            }
            if (auto* r = o->GetComponent<BossRocket>()) {
                b->force = RightOf(o, rocketForce);
                b->steer = Steer::BossRocket;
                b->speed = r->speed;
                b->homing = r->time;
                b->madeAt = r->startTime;
            }
            if (auto* r = o->GetComponent<PlayerRocket>()) {
                b->steer = Steer::PlayerRocket;
                b->speed = r->speed;
                unaimed.push_back(static_cast<int>(rec.bodies.size() - 1));
            }
        }
        const Vec3 at = boss->transform->Position();
        rec.boss.push_back({at.x, at.y});
        rec.bodyCounts.push_back(EngineBodies(*w));
    }
    return rec;
}

// -------------------------------------------------------------- bare Box2D

// The recorded bodies made, stepped, steered and removed in a bare world.
struct BareLevel : b2ContactListener {
    const Record& rec;
    b2World world{b2Vec2(0, -9.81f)};
    std::vector<b2Body*> bodies;  // by record index; none before it is made and after it is gone
    std::vector<char> collided;   // a shell's first contact has come
    std::vector<std::vector<int>> madeIn, removedIn;  // by frame
    std::vector<std::pair<b2Fixture*, b2Fixture*>> contacts;
    long frame = 0;
    double time = 0, acc = 0;
    long contactCount = 0;
    int boss = -1;

    explicit BareLevel(const Record& r) : rec(r) {
        world.SetContactListener(this);
        bodies.assign(rec.bodies.size(), nullptr);
        collided.assign(rec.bodies.size(), 0);
        madeIn.resize(static_cast<std::size_t>(rec.frames) + 1);
        removedIn.resize(static_cast<std::size_t>(rec.frames) + 1);
        for (std::size_t i = 0; i < rec.bodies.size(); ++i) {
            const BodyRecord& b = rec.bodies[i];
            madeIn[static_cast<std::size_t>(b.made)].push_back(static_cast<int>(i));
            if (b.removed >= 0)
                removedIn[static_cast<std::size_t>(b.removed)].push_back(static_cast<int>(i));
            if (b.steer == Steer::Boss) boss = static_cast<int>(i);
        }
        MakeAll(0);
        for (const WheelRecord& wr : rec.wheels) {
            b2Body* car = bodies[static_cast<std::size_t>(wr.car)];
            b2Body* wheel = bodies[static_cast<std::size_t>(wr.wheel)];
            b2WheelJointDef j;
            j.Initialize(car, wheel, {wr.anchor.x, wr.anchor.y},
                         {std::cos(wr.axis / kDeg), std::sin(wr.axis / kDeg)});
            b2LinearStiffness(j.stiffness, j.damping, wr.frequency, wr.damping, car, wheel);
            j.enableMotor = true;
            j.motorSpeed = wr.motorSpeed / kDeg;
            j.maxMotorTorque = wr.maxTorque;
            world.CreateJoint(&j);
        }
    }

    void BeginContact(b2Contact* c) override {
        if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor())
            contacts.emplace_back(c->GetFixtureA(), c->GetFixtureB());
    }

    b2Body* Make(int i) {
        const BodyRecord& r = rec.bodies[static_cast<std::size_t>(i)];
        b2BodyDef d;
        d.type = r.type;
        d.position = {r.position.x, r.position.y};
        d.angle = r.angle / kDeg;
        d.gravityScale = r.gravity;
        d.linearDamping = r.drag;
        d.angularDamping = r.angularDrag;
        d.fixedRotation = r.fixedRotation;
        d.linearVelocity = {r.velocity.x, r.velocity.y};
        b2Body* b = world.CreateBody(&d);
        b->GetUserData().pointer = static_cast<std::uintptr_t>(i) + 1;
        for (const ShapeRecord& s : r.shapes) {
            b2FixtureDef f;
            b2PolygonShape box;
            b2CircleShape circle;
            if (s.circle) {
                circle.m_radius = s.radius;
                circle.m_p = {s.offset.x, s.offset.y};
                f.shape = &circle;
            } else {
                box.SetAsBox(s.size.x / 2, s.size.y / 2, {s.offset.x, s.offset.y}, 0);
                f.shape = &box;
            }
            f.density = 1;
            f.friction = s.friction;
            f.restitution = s.bounciness;
            f.isSensor = s.sensor;
            f.userData.pointer = static_cast<std::uintptr_t>(i) + 1;
            b->CreateFixture(&f);
        }
        if (r.type ==
            b2_dynamicBody) {  // the engine's mass rule: the given mass, the shapes' inertia
            b2MassData md;
            b->GetMassData(&md);
            if (md.mass > 0) {
                md.I *= r.mass / md.mass;
            } else {
                md.center = {0, 0};
                md.I = r.mass / 6;
            }
            md.mass = r.mass;
            b->SetMassData(&md);
        }
        if (r.force.x != 0 || r.force.y != 0) b->ApplyForceToCenter({r.force.x, r.force.y}, true);
        return b;
    }
    void MakeAll(long f) {
        for (int i : madeIn[static_cast<std::size_t>(f)])
            bodies[static_cast<std::size_t>(i)] = Make(i);
    }
    void SteerTowards(b2Body* b, b2Vec2 p, float speed) {
        const b2Vec2 d = p - b->GetPosition();
        const float len = d.Length();
        b->SetTransform(b->GetPosition(), std::atan2(d.y, d.x));
        b->SetLinearVelocity(len > 1e-5f ? b2Vec2{d.x / len * speed, d.y / len * speed}
                                         : b2Vec2{0, 0});
    }

    void Frame() {
        ++frame;
        time += kFrame;
        acc += kFrame;
        while (acc + 1e-6 >= kStep) {
            acc -= kStep;
            // Shells turn along their path before each step, until their first contact.
            for (std::size_t i = 0; i < bodies.size(); ++i) {
                b2Body* b = bodies[i];
                if (!b || rec.bodies[i].steer != Steer::Shell || collided[i]) continue;
                const b2Vec2 v = b->GetLinearVelocity();
                if (v.LengthSquared() < 1e-8f) continue;
                const float now = b->GetAngle(), along = std::atan2(v.y, v.x);
                const float turn = std::remainder(along - now, 2 * b2_pi);
                b->SetTransform(b->GetPosition(),
                                now + turn * std::clamp(rec.bodies[i].turn, 0.0f, 1.0f));
            }
            world.Step(kStep, 8, 3);
            for (auto [fa, fb] : contacts) {
                ++contactCount;
                for (b2Fixture* f : {fa, fb}) collided[f->GetUserData().pointer - 1] = 1;
            }
            contacts.clear();
        }
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            b2Body* b = bodies[i];
            if (!b) continue;
            const BodyRecord& r = rec.bodies[i];
            if (r.steer == Steer::PlayerRocket && r.target >= 0) {
                if (b2Body* t = bodies[static_cast<std::size_t>(r.target)])
                    SteerTowards(b, t->GetPosition(), r.speed);
            } else if (r.steer == Steer::BossRocket) {
                const float k = time - r.madeAt < r.homing ? 1.0f : 1.2f;
                SteerTowards(b, {rec.tank.x * k, rec.tank.y * k}, r.speed);
            }
        }
        const Vec2 at = rec.boss[static_cast<std::size_t>(frame - 1)];
        bodies[static_cast<std::size_t>(boss)]->SetTransform({at.x, at.y}, 0);
        MakeAll(frame);
        for (int i : removedIn[static_cast<std::size_t>(frame)]) {
            world.DestroyBody(bodies[static_cast<std::size_t>(i)]);
            bodies[static_cast<std::size_t>(i)] = nullptr;
        }
    }
};

void BM_LevelPeakFrame(benchmark::State& state) {
    Log::SetEcho(false);
    ScratchPrefs prefs;
    Application::SetHeadless(true);
    const long frames = kWarmUp + static_cast<long>(kRuns) * kFramesPerRun;
    const Record rec = RecordPeak(frames);
    auto engine = PeakLevel();
    if (!engine || rec.boss.size() != static_cast<std::size_t>(frames)) {
        state.SkipWithError("LevelBase did not load");
        return;
    }
    BareLevel bare(rec);
    for (int i = 0; i < kWarmUp; ++i) {
        engine->Frame(kFrame);
        bare.Frame();
    }
    // The floor holds what the engine holds.
    const std::size_t engineBodies = EngineBodies(*engine);
    if (engineBodies != rec.bodyCounts[kWarmUp - 1] ||
        static_cast<std::size_t>(bare.world.GetBodyCount()) != engineBodies) {
        state.SkipWithError("the floor's bodies differ from the engine's");
        return;
    }
    int bombers = 0;
    for (GameObject* r : engine->Roots()) bombers += r->CompareTag("Enemy") && r->name != "Boss";
    const long contactsBefore = bare.contactCount;
    benchsupport::SideBySide(
        state, kFramesPerRun, [&] { engine->Frame(kFrame); }, [&] { bare.Frame(); },
        "level peak frame", "<= 0.25 ms, <= 2x");
    state.counters["bodies"] = static_cast<double>(engineBodies);
    state.counters["bombers"] = bombers;
    state.counters["contacts_per_frame"] = static_cast<double>(bare.contactCount - contactsBefore) /
                                           static_cast<double>(kRuns * kFramesPerRun);
    Random::SetClock({});
}
BENCHMARK(BM_LevelPeakFrame)->Iterations(kRuns)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
