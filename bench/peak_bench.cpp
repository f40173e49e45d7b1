// The peak of a level, headless, beside bare Box2D doing the same physics in
// the same run: the wave spawner at its fastest (a launch every 0.22 s, 40 and
// more bombers in flight), their bombs, the tank firing three barrels and its
// rockets, and the boss with both guns firing shells and homing rockets.
// Targets: at most 2x the bare floor, and at most 0.25 ms a frame.
//
// A second case is a late level as it is played: Scene_20 played by the
// strong bot with every upgrade bought, to its end, with its waves, bombs,
// explosions and their debris, stars and every removal; the busiest ten
// seconds of it against the same floor.
//
// Nobody dies, so that the peak lasts: bombers, boss and tank have endless
// hit points. The floor is exact by construction: a first run of the same
// level (same seed, same clock, same frames) records every body the game
// made, where, how and when, the force or velocity it was launched with and
// when it was removed; the floor makes and removes the same bodies in the
// same frames, steps them as often as the engine did in each frame,
// gathers the same trigger contacts, and steers what the game steers
// (rockets home, shells turn along their path, the boss and the bombers move
// where the game moved them, the wheels' motors turn as the tank drove).
// What the game pushed a body with as it was made (debris thrown, a bomb
// dropped) is read from its first step: the push that gives the velocity the
// engine's body had after it.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "autoplay/autoplay.h"
#include "autoplay/replay.h"
#include "bench_support.h"
#include "enemies/boss_bullet.h"
#include "enemies/boss_gun.h"
#include "enemies/boss_rocket.h"
#include "enemies/enemy_mono.h"
#include "enemies/spawner.h"
#include "host/desktop_host.h"
#include "match/game_controller.h"
#include "platform/app.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/world.h"
#include "play_support.h"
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

enum class Steer : std::uint8_t { None, PlayerRocket, BossRocket, Shell, Moved };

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
    float angle = 0, angularVelocity = 0, gravity = 1, drag = 0, angularDrag = 0, mass = 1;
    // The push it was made with, read from its first step (when not known).
    Vec2 accel;
    float angularAccel = 0;
    bool pushed = false;
    std::vector<Vec3> path;  // a body the game moves: x, y, angle after every frame from `made`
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
    std::vector<float> speeds;  // the motor's speed after every frame (the tank drives)
};

struct Record {
    std::vector<BodyRecord> bodies;  // in the order they were made; the level's own first
    std::vector<WheelRecord> wheels;
    std::vector<std::size_t> bodyCounts;  // bodies in the engine's world after every frame
    std::vector<Vec2> tank;               // where the boss's rockets home, after every frame
    std::vector<std::uint8_t> steps;      // physics steps in every frame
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
    b.angularVelocity = rb->AngularVelocity();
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

// Runs `w` for `frames` frames (`beforeFrame` feeding each one its input),
// or until the level ends when `untilOver`, and writes down every body of it.
Record RecordRun(World& w, long frames, const std::function<void()>& beforeFrame, bool untilOver) {
    Record rec;
    std::unordered_map<const GameObject*, int> index;  // live recorded objects
    std::vector<Ref<GameObject>> objects;              // by record index
    auto add = [&](Rigidbody2D* rb, long frame) {
        index[rb->gameObject] = static_cast<int>(rec.bodies.size());
        objects.emplace_back(rb->gameObject);
        rec.bodies.push_back(RecordOf(rb, frame));
        BodyRecord* b = &rec.bodies.back();
        if (b->type == b2_kinematicBody) b->steer = Steer::Moved;
        return b;
    };
    for (Component* c : w.Behaviours())
        if (auto* rb = dynamic_cast<Rigidbody2D*>(c)) add(rb, 0);
    std::vector<WheelJoint2D*> joints;
    for (Component* c : w.Behaviours())
        if (auto* j = dynamic_cast<WheelJoint2D*>(c)) {
            joints.push_back(j);
            rec.wheels.push_back(
                {index.at(j->AttachedRigidbody()->gameObject),
                 index.at(j->connectedBody->gameObject),
                 [&] {
                     const Vec3 a = j->transform->TransformPoint({j->anchor.x, j->anchor.y, 0});
                     return Vec2{a.x, a.y};
                 }(),
                 j->suspension.angle,
                 j->suspension.frequency,
                 j->suspension.dampingRatio,
                 j->motor.motorSpeed,
                 j->motor.maxMotorTorque,
                 {}});
        }
    GameObject* turret = w.FindByPath("Player/Tank-Body/Turret");
    const float gunForce = turret ? turret->GetComponent<GunController>()->speedFire : 0;

    std::vector<int> unaimed;    // player rockets whose target is not known yet
    std::vector<int> unstepped;  // bodies whose first step is still to come
    for (Component* c : w.Behaviours())
        if (auto* rb = dynamic_cast<Rigidbody2D*>(c);
            rb && rb->bodyType == RigidbodyType2D::Dynamic)
            unstepped.push_back(index.at(rb->gameObject));
    long f = 1;
    for (; f <= frames && !(untilOver && benchsupport::LevelOver(w)); ++f) {
        if (beforeFrame) beforeFrame();
        const double acc0 = w.Timing().fixedAccumulator;
        w.Frame(kFrame);
        InputFeed::EndFrame();
        const FrameTiming& t = w.Timing();
        const auto steps = static_cast<std::uint8_t>(
            std::lround((acc0 + t.deltaTime - t.fixedAccumulator) / t.fixedDeltaTime));
        rec.steps.push_back(steps);
        for (auto it = index.begin(); it != index.end();) {
            if (!objects[static_cast<std::size_t>(it->second)]) {
                rec.bodies[static_cast<std::size_t>(it->second)].removed = f;
                it = index.erase(it);
            } else {
                ++it;
            }
        }
        if (steps > 0) {
            // The push of what was made before this step: the velocity it gives.
            for (int i : unstepped) {
                GameObject* o = objects[static_cast<std::size_t>(i)].get();
                auto* rb = o ? o->GetComponent<Rigidbody2D>() : nullptr;
                BodyRecord& b = rec.bodies[static_cast<std::size_t>(i)];
                if (!rb || b.steer == Steer::Moved || b.force.x != 0 || b.force.y != 0) continue;
                const float h = t.fixedDeltaTime;
                const Vec2 v1 = rb->Velocity();
                b.accel = {(v1.x * (1 + h * b.drag) - b.velocity.x) / h,
                           (v1.y * (1 + h * b.drag) - b.velocity.y) / h + 9.81f * b.gravity};
                b.angularAccel =
                    ((rb->AngularVelocity() * (1 + h * b.angularDrag) - b.angularVelocity) / kDeg) /
                    h;
                b.pushed = true;
            }
            unstepped.clear();
        }
        for (int i : unaimed) {
            GameObject* o = objects[static_cast<std::size_t>(i)].get();
            auto* r = o ? o->GetComponent<PlayerRocket>() : nullptr;
            GameObject* tg = r ? r->target.get() : nullptr;
            if (auto found = tg ? index.find(tg) : index.end(); found != index.end())
                rec.bodies[static_cast<std::size_t>(i)].target = found->second;
        }
        unaimed.clear();
        for (Component* c : w.Behaviours()) {
            auto* rb = dynamic_cast<Rigidbody2D*>(c);
            if (!rb || rb->IsDestroyed() || rb->gameObject->IsDestroyed() ||
                index.count(rb->gameObject))
                continue;
            GameObject* o = rb->gameObject;
            BodyRecord* b = add(rb, f);
            if (o->GetComponent<BulletController>()) b->force = RightOf(o, gunForce);
            if (auto* shell = o->GetComponent<BossBullet>()) {
                b->steer = Steer::Shell;
                b->turn = shell->rotateSpeed;
            }
            if (auto* r = o->GetComponent<BossRocket>()) {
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
            if (b->type == b2_dynamicBody)
                unstepped.push_back(static_cast<int>(rec.bodies.size() - 1));
        }
        for (auto& [o, i] : index) {
            BodyRecord& b = rec.bodies[static_cast<std::size_t>(i)];
            if (b.steer != Steer::Moved) continue;
            const Vec3 at = o->transform->Position();
            b.path.push_back({at.x, at.y, o->transform->Rotation().ZAngle()});
        }
        for (std::size_t k = 0; k < joints.size(); ++k)
            rec.wheels[k].speeds.push_back(joints[k] ? joints[k]->motor.motorSpeed : 0);
        const Vec3 tank =
            PlayerController::Instance ? PlayerController::Instance->transform->Position() : Vec3{};
        rec.tank.push_back({tank.x, tank.y});
        rec.bodyCounts.push_back(EngineBodies(w));
    }
    rec.frames = f - 1;
    return rec;
}

// Runs the peak for `frames` frames and writes down every body of it.
Record RecordPeak(long frames) {
    auto w = PeakLevel();
    if (!w) return {};
    return RecordRun(*w, frames, {}, false);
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
    double time = 0;
    long contactCount = 0;
    std::vector<b2WheelJoint*> joints;  // as rec.wheels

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
            joints.push_back(static_cast<b2WheelJoint*>(world.CreateJoint(&j)));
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
        if (r.pushed && r.type == b2_dynamicBody) {
            // The push read from the engine's first step, with this body's mass.
            const float m = b->GetMass();
            b->ApplyForceToCenter({r.accel.x * m, r.accel.y * m}, true);
            if (!r.fixedRotation) {
                const b2Vec2 c = b->GetLocalCenter();
                b->ApplyTorque(r.angularAccel * (b->GetInertia() - m * b2Dot(c, c)), true);
            }
        }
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
        for (int step = 0; step < rec.steps[static_cast<std::size_t>(frame - 1)]; ++step) {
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
                const Vec2 tank = rec.tank[static_cast<std::size_t>(frame - 1)];
                SteerTowards(b, {tank.x * k, tank.y * k}, r.speed);
            } else if (r.steer == Steer::Moved) {
                // Where the game moved it (by its velocity, nothing to do).
                // Its path starts at the end of the frame it was made in (the level's own: the
                // first).
                const long start = r.made == 0 ? 1 : r.made;
                const auto k = static_cast<std::size_t>(frame - start);
                if (k >= r.path.size()) continue;  // removed at this frame's end
                const Vec3 at = r.path[k];
                const b2Vec2 now = b->GetPosition();
                if (std::fabs(now.x - at.x) > 1e-4f || std::fabs(now.y - at.y) > 1e-4f ||
                    std::fabs(b->GetAngle() - at.z / kDeg) > 1e-4f)
                    b->SetTransform({at.x, at.y}, at.z / kDeg);
            }
        }
        for (std::size_t k = 0; k < joints.size(); ++k)
            joints[k]->SetMotorSpeed(rec.wheels[k].speeds[static_cast<std::size_t>(frame - 1)] /
                                     kDeg);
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
    if (!engine || rec.frames != frames) {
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

// ------------------------------------------------------- a late level, played

constexpr const char* kLateLevel = "Scene_20";
constexpr long kLateMaxFrames = 120 * 60;
constexpr int kBlock = 60;       // frames timed together, engine then floor
constexpr int kPeakBlocks = 10;  // the busiest ten seconds
constexpr int kLateRuns = 5;

// The late level from its start, as the bot plays it: the same run every time.
std::unique_ptr<World> LateLevel(const Replay::Header& start) {
    // What the host showed at the last run's end (its interstitial ad) is closed.
    while (DesktopHost::Shared()->CloseAd() || DesktopHost::Shared()->ClosePatch() ||
           DesktopHost::Shared()->CloseDialog()) {
    }
    Replay::ApplyStart(start);
    InputFeed::Reset();
    auto w = std::make_unique<World>();
    if (!w->LoadSceneNow(kLateLevel)) return nullptr;
    return w;
}

void BM_LateLevelPeakFrame(benchmark::State& state) {
    Log::SetEcho(false);
    ScratchPrefs prefs;
    Application::SetHeadless(true);
    benchsupport::UpgradedProfile();
    const Replay::Header start{kLateLevel, 7, 7, Replay::SavedProgress()};
    auto first = LateLevel(start);
    if (!first) {
        state.SkipWithError("Scene_20 did not load");
        return;
    }
    Autoplay recordingBot(Autoplay::kStrong);
    const Record rec = RecordRun(
        *first, kLateMaxFrames, [&] { recordingBot.Tick(*first); }, true);
    const Replay::Outcome recorded = Replay::OutcomeOf(*first);
    first.reset();
    const std::size_t blocks = static_cast<std::size_t>(rec.frames / kBlock);
    if (blocks < kPeakBlocks) {
        state.SkipWithError("the level ended too soon");
        return;
    }
    // Per block and run: engine and floor seconds.
    std::vector<std::vector<double>> engineSec(blocks), floorSec(blocks);
    long contacts = 0;
    for (auto _ : state) {
        auto w = LateLevel(start);
        Autoplay bot(Autoplay::kStrong);
        BareLevel bare(rec);
        contacts = 0;
        for (std::size_t b = 0; b < blocks; ++b) {
            double e = 0;
            for (int i = 0; i < kBlock; ++i) {
                bot.Tick(*w);  // the bot's thumbs are not the engine's frame
                const auto t0 = std::chrono::steady_clock::now();
                w->Frame(kFrame);
                e += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                InputFeed::EndFrame();
            }
            const long before = bare.contactCount;
            const auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < kBlock; ++i) bare.Frame();
            floorSec[b].push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
            engineSec[b].push_back(e);
            contacts += bare.contactCount - before;
            // The floor holds what the engine holds, frame for frame.
            const std::size_t at = (b + 1) * kBlock - 1;
            const std::size_t held = EngineBodies(*w);
            if (held != rec.bodyCounts[at] ||
                static_cast<std::size_t>(bare.world.GetBodyCount()) != held) {
                state.SkipWithError(
                    "the floor's bodies differ from the engine's (the run diverged)");
                return;
            }
        }
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::vector<double> eMed(blocks), fMed(blocks);
    double eAll = 0, fAll = 0;
    for (std::size_t b = 0; b < blocks; ++b) {
        eMed[b] = median(engineSec[b]);
        fMed[b] = median(floorSec[b]);
        eAll += eMed[b];
        fAll += fMed[b];
    }
    // The busiest ten seconds: the most bodies in the engine's world.
    std::size_t peak = 0;
    double most = -1;
    for (std::size_t b = 0; b + kPeakBlocks <= blocks; ++b) {
        double bodies = 0;
        for (std::size_t k = b * kBlock; k < (b + kPeakBlocks) * kBlock; ++k)
            bodies += rec.bodyCounts[k];
        if (bodies > most) {
            most = bodies;
            peak = b;
        }
    }
    double ePeak = 0, fPeak = 0;
    for (std::size_t b = peak; b < peak + kPeakBlocks; ++b) {
        ePeak += eMed[b];
        fPeak += fMed[b];
    }
    const double frames = static_cast<double>(kPeakBlocks * kBlock);
    // The last ten seconds: the boss fight, its explosions, the level's end.
    double eEnd = 0, fEnd = 0;
    for (std::size_t b = blocks - kPeakBlocks; b < blocks; ++b) {
        eEnd += eMed[b];
        fEnd += fMed[b];
    }
    long made = 0, removed = 0;
    for (const BodyRecord& b : rec.bodies) {
        made += b.made > 0;
        removed += b.removed >= 0;
    }
    std::printf(
        "late level peak frame (%s played by the bot, %ld frames, %s; seconds %zu to %zu, %.0f "
        "bodies on average; %ld bodies made and %ld removed in the run): engine %.4f ms, bare "
        "Box2D %.4f ms, ratio %.2f (targets: <= 0.25 ms, <= 1.5x); its last ten seconds: engine "
        "%.4f ms, bare Box2D %.4f ms, ratio %.2f; the whole level: engine %.4f ms, bare Box2D "
        "%.4f ms, ratio %.2f\n",
        kLateLevel, rec.frames, recorded.result.c_str(), peak, peak + kPeakBlocks, most / frames,
        made, removed, ePeak * 1e3 / frames, fPeak * 1e3 / frames, ePeak / fPeak,
        eEnd * 1e3 / frames, fEnd * 1e3 / frames, eEnd / fEnd,
        eAll * 1e3 / static_cast<double>(blocks * kBlock),
        fAll * 1e3 / static_cast<double>(blocks * kBlock), eAll / fAll);
    state.counters["engine_ms_per_frame"] = ePeak * 1e3 / frames;
    state.counters["bare_ms_per_frame"] = fPeak * 1e3 / frames;
    state.counters["ratio"] = ePeak / fPeak;
    state.counters["bodies"] = most / frames;
    state.counters["contacts_per_frame"] =
        static_cast<double>(contacts) / static_cast<double>(blocks * kBlock);
    Random::SetClock({});
}
BENCHMARK(BM_LateLevelPeakFrame)->Iterations(kLateRuns)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
