// Combat costs, each beside a floor measured in the same run:
//   a busy combat frame of the level, headless (the tank firing three barrels at
//   the default rate and launching rockets, 30 enemies with bars patrolling the
//   sky, stars thrown out and falling): at most 2x the same bodies and contacts
//   stepped in bare Box2D, and at most 0.25 ms; the bodies and contacts of the
//   two sides are counted after every frame and must agree within a few
//   percent;
//   spawning and removing one bullet (template copy, body, collider, first
//   Start): at most 10 us, beside creating and destroying the same body in
//   bare Box2D; and the same for the templates a level spawns most.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench_support.h"

#include "engine/physics/physics_system.h"

#include "enemies/enemy_mono.h"
#include "match/game_controller.h"
#include "match/star.h"
#include "platform/animation.h"
#include "platform/app.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/registry.h"
#include "platform/world.h"
#include "player/bullet_controller.h"
#include "player/gun_controller.h"
#include "player/player_rocket.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kStep = 0.02f;
constexpr int kFramesPerRun = 600;
constexpr int kEnemies = 30;
constexpr float kWrap = 9;
constexpr float kAim = 60;      // the turret's angle, degrees
constexpr int kStarEvery = 15;  // frames between two star showers of two stars each
constexpr float kDeg = 57.29578f;

using benchsupport::ScratchPrefs;

// ------------------------------------------------------------ the schedule
// Both sides follow it: where the enemies fly, when and where stars are thrown.

Vec2 EnemyStart(int i) {
    return {-7.5f + 3.0f * static_cast<float>(i % 6), 0.2f + 0.75f * static_cast<float>(i / 6)};
}
float EnemySpeed(int i) {
    return (i / 6) % 2 ? 0.8f : -0.8f;
}
float Wrapped(float x) {
    return x > kWrap ? x - 2 * kWrap : x < -kWrap ? x + 2 * kWrap : x;
}
Vec2 StarPush(long frame, int j) {
    const float a = static_cast<float>(frame) * 0.7f + static_cast<float>(j) * 2.1f;
    return Vec2{std::cos(a), std::sin(a)} * (0.8f * 70);
}
int StarSource(long frame, int j) {
    return static_cast<int>((frame / kStarEvery * 7 + j * 11) % kEnemies);
}

// ------------------------------------------------------------------ engine

// Keeps an enemy patrolling across the sky, as a bomber would.
class Patrol : public Component {
public:
    void Update() override { transform->localPosition.x = Wrapped(transform->localPosition.x); }
};
const Registered<Patrol> kPatrol("BenchPatrol");

// Throws out stars at the enemies on the schedule, as their deaths would.
class StarShowers : public Component {
public:
    Ref<GameObject> star;
    std::vector<Ref<GameObject>> enemies;
    long frame = 0;
    void Update() override {
        if (frame++ % kStarEvery) return;
        for (int j = 0; j < 2; ++j) {
            GameObject* from = enemies[static_cast<std::size_t>(StarSource(frame - 1, j))].get();
            GameObject* s = GetWorld().Instantiate(star.get(), from->transform->Position(), Quat{});
            s->GetComponent<Rigidbody2D>()->AddForce(StarPush(frame - 1, j));
        }
    }
};
const Registered<StarShowers> kShowers("BenchStarShowers");

std::unique_ptr<World> EngineLevel() {
    auto w = std::make_unique<World>();
    PrefsStore::SetInt("guns", 2);
    if (!w->LoadSceneNow("LevelBase")) return nullptr;
    // The fight goes on: the level's time never runs out, so no boss comes.
    w->FindByPath("GameController")->GetComponent<GameController>()->totalTime = 1e9f;
    // The practice targets patrol instead of the level's bomber waves.
    w->FindByPath("Spawner")->SetActive(false);
    w->FindByPath("Player/Tank-Body/Turret")->transform->SetLocalEulerZ(kAim);
    auto* showers = w->CreateObject("Showers")->AddComponent<StarShowers>();
    showers->star = w->LoadTemplate("Star");
    GameObject* target = w->LoadTemplate("Target");
    for (int i = 0; i < kEnemies; ++i) {
        const Vec2 p = EnemyStart(i);
        GameObject* e = w->Instantiate(target, {p.x, p.y, 0}, Quat{});
        e->GetComponent<Animator>()->SetEnabled(false);  // they patrol instead of swaying
        e->GetComponent<EnemyMono>()->HP = 1 << 30;      // and stay for the whole run
        e->GetComponent<Rigidbody2D>()->SetVelocity({EnemySpeed(i), 0});
        e->AddComponent<Patrol>();
        showers->enemies.emplace_back(e);
    }
    return w;
}

// -------------------------------------------------------------- bare Box2D

// The same bodies in a bare world: the ground, the tank on four sprung and
// motorised wheels, the enemies' kinematic trigger boxes, and bullets,
// rockets and stars made and destroyed at the same times, on the same
// contacts, as the game does. Every body is made from the engine's own
// figures, read once from the loaded level and its templates (body settings,
// collider sizes, offsets and scale, joints, muzzles, forces and rates), so
// that the floor cannot drift from what the game holds.
struct BareLevel : b2ContactListener {
    enum Kind : std::uintptr_t { Ground = 1, Tank, Enemy, Bullet, Rocket, Star };
    struct Shot {
        b2Body* body;
        float dies;
        int target = -1;
        bool hit = false;
    };
    // A muzzle or launch point: where a shot starts and which way it points.
    struct Spot {
        Vec2 pos;
        float degrees;
    };
    b2World world{b2Vec2(0, -9.81f)};
    GameObject* bulletTemplate;
    GameObject* rocketTemplate;
    GameObject* starTemplate;
    GameObject* enemyTemplate;
    std::vector<Spot> muzzles;
    Spot launcher;
    float speedFire, fireRate, rocketRate, rocketSpeed;
    std::vector<b2Body*> enemies;
    std::vector<Shot> bullets, rockets, stars;
    double time = 0, acc = 0;
    float nextFire = 0, nextRocket = 0;
    long frame = 0;
    int rocketCount = 0;
    std::vector<std::pair<b2Fixture*, b2Fixture*>> contacts;

    static Kind KindOf(b2Fixture* f) { return static_cast<Kind>(f->GetUserData().pointer); }
    void BeginContact(b2Contact* c) override {
        if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor())
            contacts.emplace_back(c->GetFixtureA(), c->GetFixtureB());
    }

    // A body as the engine makes one for `o` (its rigid body's settings, or
    // static without one) with a fixture for each of its colliders, at `at`;
    // masses by the engine's rule: the rigid body's mass, the shapes' inertia
    // scaled to it.
    b2Body* Mirror(GameObject* o, Spot at, Kind k) {
        auto* rb = o->GetComponent<Rigidbody2D>();
        b2BodyDef d;
        d.type = !rb || rb->bodyType == RigidbodyType2D::Static ? b2_staticBody
                 : rb->bodyType == RigidbodyType2D::Kinematic   ? b2_kinematicBody
                                                                : b2_dynamicBody;
        d.position = {at.pos.x, at.pos.y};
        d.angle = at.degrees / kDeg;
        if (rb) {
            d.gravityScale = rb->gravityScale;
            d.linearDamping = rb->drag;
            d.angularDamping = rb->angularDrag;
            d.fixedRotation = rb->fixedRotation;
        }
        b2Body* b = world.CreateBody(&d);
        const Vec3 scale = o->transform->LossyScale();
        for (auto* c : o->GetComponents<Collider2D>()) {
            b2FixtureDef f;
            b2PolygonShape box;
            b2CircleShape circle;
            const b2Vec2 offset{c->offset.x * scale.x, c->offset.y * scale.y};
            if (auto* bc = dynamic_cast<BoxCollider2D*>(c)) {
                box.SetAsBox(bc->size.x * std::fabs(scale.x) / 2,
                             bc->size.y * std::fabs(scale.y) / 2, offset, 0);
                f.shape = &box;
            } else if (auto* cc = dynamic_cast<CircleCollider2D*>(c)) {
                circle.m_radius = cc->radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
                circle.m_p = offset;
                f.shape = &circle;
            } else {
                continue;
            }
            f.density = 1;
            f.friction = c->friction;
            f.restitution = c->bounciness;
            f.isSensor = c->isTrigger;
            f.userData.pointer = k;
            b->CreateFixture(&f);
        }
        if (d.type == b2_dynamicBody) {
            b2MassData md;
            b->GetMassData(&md);
            md.I *= rb->mass / md.mass;
            md.mass = rb->mass;
            b->SetMassData(&md);
        }
        return b;
    }
    static Spot Where(const Transform* t) { return {t->Position().XY(), t->Rotation().ZAngle()}; }

    explicit BareLevel(World& w)
        : bulletTemplate(w.LoadTemplate("Bullet")),
          rocketTemplate(w.LoadTemplate("Rocket")),
          starTemplate(w.LoadTemplate("Star")),
          enemyTemplate(w.LoadTemplate("Target")) {
        world.SetContactListener(this);
        GameObject* ground = w.FindByPath("Ground");
        Mirror(ground, Where(ground->transform), Ground);
        GameObject* body = w.FindByPath("Player/Tank-Body");
        b2Body* tank = Mirror(body, Where(body->transform), Tank);
        for (auto* j : body->GetComponents<WheelJoint2D>()) {
            GameObject* wheelObject = j->connectedBody->gameObject;
            b2Body* wheel = Mirror(wheelObject, Where(wheelObject->transform), Tank);
            const Vec3 anchor = body->transform->TransformPoint({j->anchor.x, j->anchor.y, 0});
            const float axis = j->suspension.angle / kDeg;
            b2WheelJointDef jd;
            jd.Initialize(tank, wheel, {anchor.x, anchor.y}, {std::cos(axis), std::sin(axis)});
            b2LinearStiffness(jd.stiffness, jd.damping, j->suspension.frequency,
                              j->suspension.dampingRatio, tank, wheel);
            jd.enableMotor = j->useMotor;
            jd.motorSpeed = j->motor.motorSpeed / kDeg;
            jd.maxMotorTorque = j->motor.maxMotorTorque;
            world.CreateJoint(&jd);
        }
        auto* gun = w.FindByPath("Player/Tank-Body/Turret")->GetComponent<GunController>();
        for (const Ref<Transform>& m : gun->spawns) muzzles.push_back(Where(m.get()));
        launcher = Where(gun->rocketSpawns.get());
        speedFire = gun->speedFire;
        fireRate = gun->fireRate;
        rocketRate = gun->rocketRate;
        rocketSpeed = rocketTemplate->GetComponent<PlayerRocket>()->speed;
        for (int i = 0; i < kEnemies; ++i) {
            b2Body* e = Mirror(enemyTemplate, {EnemyStart(i), 0}, Enemy);
            e->SetLinearVelocity({EnemySpeed(i), 0});
            enemies.push_back(e);
        }
    }

    void Fire() {  // "guns" level 2: all three muzzles
        for (const Spot& m : muzzles) {
            b2Body* b = Mirror(bulletTemplate, m, Bullet);
            const float a = m.degrees / kDeg;
            b->ApplyForceToCenter({std::cos(a) * speedFire, std::sin(a) * speedFire}, true);
            bullets.push_back({b, static_cast<float>(time) + BulletController::kLifetime});
        }
    }
    void Launch() {
        b2Body* r = Mirror(rocketTemplate, launcher, Rocket);
        rockets.push_back({r, static_cast<float>(time) + PlayerRocket::kLifetime,
                           (rocketCount++ * 7) % kEnemies});
    }
    void Throw() {
        for (int j = 0; j < 2; ++j) {
            const b2Vec2 p = enemies[static_cast<std::size_t>(StarSource(frame, j))]->GetPosition();
            b2Body* s = Mirror(starTemplate, {{p.x, p.y}, 0}, Star);
            const Vec2 f = StarPush(frame, j);
            s->ApplyForceToCenter({f.x, f.y}, true);
            stars.push_back({s, static_cast<float>(time) + Star::kLifetime});
        }
    }
    // Bullets burst on enemies; rockets on anything but the tank and bullets;
    // stars touched by the tank go 0.1 s later.
    void OnContacts() {
        for (auto [fa, fb] : contacts)
            for (int side = 0; side < 2; ++side) {
                b2Fixture* self = side ? fb : fa;
                b2Fixture* other = side ? fa : fb;
                auto mark = [&](std::vector<Shot>& list, float linger) {
                    for (Shot& s : list)
                        if (s.body == self->GetBody() && !s.hit) {
                            s.hit = true;
                            s.dies = std::min(s.dies, static_cast<float>(time) + linger);
                        }
                };
                const Kind k = KindOf(self), o = KindOf(other);
                if (k == Bullet && o == Enemy) mark(bullets, 0);
                if (k == Rocket && o != Tank && o != Bullet && o != Rocket) mark(rockets, 0);
                if (k == Star && o == Tank) mark(stars, 0.1f);
            }
        contacts.clear();
    }
    void Sweep(std::vector<Shot>& list) {
        std::erase_if(list, [&](Shot& s) {
            if (time + 1e-6 < s.dies) return false;
            world.DestroyBody(s.body);
            return true;
        });
    }

    void Frame() {
        ++frame;
        time += kFrame;
        acc += kFrame;
        while (acc + 1e-6 >= kStep) {
            acc -= kStep;
            world.Step(kStep, 8, 3);
            OnContacts();
        }
        for (b2Body* e : enemies) {
            const b2Vec2 p = e->GetPosition();
            if (Wrapped(p.x) != p.x) e->SetTransform({Wrapped(p.x), p.y}, 0);
        }
        for (Shot& r : rockets) {  // homing on its target
            const b2Vec2 d =
                enemies[static_cast<std::size_t>(r.target)]->GetPosition() - r.body->GetPosition();
            const float len = d.Length();
            r.body->SetTransform(r.body->GetPosition(), std::atan2(d.y, d.x));
            if (len > 0)
                r.body->SetLinearVelocity({d.x / len * rocketSpeed, d.y / len * rocketSpeed});
        }
        if (time > nextFire) {
            Fire();
            nextFire = static_cast<float>(time) + fireRate;
            if (time > nextRocket) {
                Launch();
                nextRocket = static_cast<float>(time) + rocketRate;
            }
        }
        if ((frame - 1) % kStarEvery == 0) Throw();
        Sweep(bullets);
        Sweep(rockets);
        Sweep(stars);
    }
};

void BM_BusyCombatFrame(benchmark::State& state) {
    Log::SetEcho(false);
    ScratchPrefs prefs;
    Application::SetHeadless(true);
    auto engine = EngineLevel();
    if (!engine) {
        state.SkipWithError("LevelBase did not load");
        return;
    }
    BareLevel bare(*engine);
    for (int i = 0; i < 120; ++i) {  // into the steady fight
        engine->Frame(kFrame);
        bare.Frame();
    }
    // What each side holds after every frame: bodies and contacts, summed.
    b2World& engineBox2D = engine->GetSystem<PhysicsSystem2D>()->Box2DWorld();
    long engineBodies = 0, engineContacts = 0, bareBodies = 0, bareContacts = 0;
    benchsupport::SideBySide(
        state, kFramesPerRun,
        [&] {
            engine->Frame(kFrame);
            engineBodies += engineBox2D.GetBodyCount();
            engineContacts += engineBox2D.GetContactCount();
        },
        [&] {
            bare.Frame();
            bareBodies += bare.world.GetBodyCount();
            bareContacts += bare.world.GetContactCount();
        },
        "busy combat frame", "<= 0.25 ms, <= 2x");
    const double frames = static_cast<double>(state.iterations()) * kFramesPerRun;
    state.counters["bodies"] = static_cast<double>(engineBodies) / frames;
    state.counters["bare_bodies"] = static_cast<double>(bareBodies) / frames;
    state.counters["contacts"] = static_cast<double>(engineContacts) / frames;
    state.counters["bare_contacts"] = static_cast<double>(bareContacts) / frames;
    std::printf(
        "busy combat frame: bodies %.1f vs %.1f, contacts %.1f vs %.1f a frame "
        "(engine vs bare, within 5%%)\n",
        engineBodies / frames, bareBodies / frames, engineContacts / frames, bareContacts / frames);
    auto near = [](double a, double b) { return std::fabs(a - b) <= 0.05 * std::max(a, b) + 2; };
    if (!near(engineBodies / frames, bareBodies / frames) ||
        !near(engineContacts / frames, bareContacts / frames))
        state.SkipWithError("the floor does not do the engine's work");
}
BENCHMARK(BM_BusyCombatFrame)->Unit(benchmark::kMillisecond);

// One bullet from its template into a level-less world that has the match
// controller it reads its damage from, through its first Start, and out at
// the end of the frame.
void BM_SpawnAndRemoveBullet(benchmark::State& state) {
    Log::SetEcho(false);
    ScratchPrefs prefs;
    Application::SetHeadless(true);
    World world;
    world.CreateObject("GameController")->AddComponent("GameController");
    GameObject* bullet = world.LoadTemplate("Bullet");
    if (!bullet) {
        state.SkipWithError("no bullet template");
        return;
    }
    world.Frame(kFrame);
    for (auto _ : state) {
        GameObject* copy = world.Instantiate(bullet, {1, 2, 0}, Quat::EulerZ(30));
        world.Frame(0);  // its first Start, no physics step
        world.Destroy(copy);
        world.Frame(kStep);  // one physics step with the bullet in it, then the removal
    }
    state.SetLabel("target <= 10 us per spawn and removal");
}
BENCHMARK(BM_SpawnAndRemoveBullet)->Unit(benchmark::kMicrosecond);

// The other templates a level spawns most, the same way.
void BM_SpawnAndRemoveGameTemplate(benchmark::State& state, const char* name) {
    Log::SetEcho(false);
    ScratchPrefs prefs;
    Application::SetHeadless(true);
    World world;
    world.CreateObject("GameController")->AddComponent("GameController");
    GameObject* t = world.LoadTemplate(name);
    if (!t) {
        state.SkipWithError("no such template");
        return;
    }
    world.Frame(kFrame);
    const std::uint64_t before = world.CopiedObjects();
    for (auto _ : state) {
        GameObject* copy = world.Instantiate(t, {1, 2, 0}, Quat::EulerZ(30));
        world.Frame(0);
        world.Destroy(copy);
        world.Frame(kStep);
    }
    state.counters["objects"] =
        static_cast<double>(world.CopiedObjects() - before) /
        static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.SetLabel("target <= 10 us for 6 objects");
}
BENCHMARK_CAPTURE(BM_SpawnAndRemoveGameTemplate, Star, "Star")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SpawnAndRemoveGameTemplate, Bomb, "Bomb")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SpawnAndRemoveGameTemplate, Bomber, "Bomber")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SpawnAndRemoveGameTemplate, Explosion, "Explosion")
    ->Unit(benchmark::kMicrosecond);

// The floor: the same body and trigger made, stepped once and destroyed in
// bare Box2D. (Without the step Box2D's list of moved proxies only grows, and
// each removal searches it.)
void BM_SpawnAndRemoveBulletBareBox2D(benchmark::State& state) {
    b2World world(b2Vec2(0, -9.81f));
    for (auto _ : state) {
        b2BodyDef d;
        d.type = b2_dynamicBody;
        d.position = {1, 2};
        d.angle = 30 / kDeg;
        d.gravityScale = 0;
        d.fixedRotation = true;
        b2Body* b = world.CreateBody(&d);
        b2PolygonShape s;
        s.SetAsBox(0.182f, 0.07f);
        b2FixtureDef f;
        f.shape = &s;
        f.isSensor = true;
        b->CreateFixture(&f);
        b2MassData md{0.025f, {0, 0}, 0.025f / 6};
        b->SetMassData(&md);
        world.Step(kStep, 8, 3);
        world.DestroyBody(b);
    }
}
BENCHMARK(BM_SpawnAndRemoveBulletBareBox2D)->Unit(benchmark::kMicrosecond);

// The two frames the spawn figure includes, empty, to read it apart.
void BM_TwoEmptyFrames(benchmark::State& state) {
    Log::SetEcho(false);
    ScratchPrefs prefs;
    World world;
    world.CreateObject("GameController")->AddComponent("GameController");
    world.Frame(kFrame);
    for (auto _ : state) {
        world.Frame(0);
        world.Frame(kStep);
    }
}
BENCHMARK(BM_TwoEmptyFrames)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
