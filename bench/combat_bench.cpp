// Combat costs, each beside a floor measured in the same run:
//   a busy combat frame of the level, headless (the tank firing three barrels at
//   the default rate and launching rockets, 30 enemies with bars patrolling the
//   sky, stars thrown out and falling): at most 2x the same bodies and contacts
//   stepped in bare Box2D, and at most 0.25 ms;
//   spawning and removing one bullet (template copy, body, collider, first
//   Start): at most 10 us, beside creating and destroying the same body in
//   bare Box2D.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench_support.h"

#include "enemies/enemy_mono.h"
#include "platform/animation.h"
#include "platform/app.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/registry.h"
#include "platform/world.h"
#include "player/gun_controller.h"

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
// contacts, as the game does.
struct BareLevel : b2ContactListener {
    enum Kind : std::uintptr_t { Ground = 1, Tank, Enemy, Bullet, Rocket, Star };
    struct Shot {
        b2Body* body;
        float dies;
        int target = -1;
        bool hit = false;
    };
    b2World world{b2Vec2(0, -9.81f)};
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

    b2Body* Body(b2BodyType type, Vec2 pos, float gravity, float mass, bool fixedRotation = false) {
        b2BodyDef d;
        d.type = type;
        d.position = {pos.x, pos.y};
        d.gravityScale = gravity;
        d.fixedRotation = fixedRotation;
        b2Body* b = world.CreateBody(&d);
        b->GetUserData().pointer = 0;
        if (type == b2_dynamicBody) {
            b2MassData md{mass, {0, 0}, mass / 6};
            b->SetMassData(&md);
        }
        return b;
    }
    static void Attach(b2Body* b, const b2Shape& shape, bool sensor, Kind k) {
        b2FixtureDef f;
        f.shape = &shape;
        f.density = 1;
        f.isSensor = sensor;
        f.userData.pointer = k;
        b->CreateFixture(&f);
    }
    static void Box(b2Body* b, Vec2 size, bool sensor, Kind k, Vec2 c = {}) {
        b2PolygonShape s;
        s.SetAsBox(size.x / 2, size.y / 2, {c.x, c.y}, 0);
        Attach(b, s, sensor, k);
    }
    static void Circle(b2Body* b, float r, bool sensor, Kind k, Vec2 c = {}) {
        b2CircleShape s;
        s.m_radius = r;
        s.m_p = {c.x, c.y};
        Attach(b, s, sensor, k);
    }

    BareLevel() {
        world.SetContactListener(this);
        Box(Body(b2_staticBody, {0, -3.7f}, 1, 0), {60, 1}, false, Ground);
        b2Body* tank = Body(b2_dynamicBody, {0, -2.71f}, 1, 4);
        Box(tank, {2.3f, 0.55f}, false, Tank, {0, 0.05f});
        for (float x : {-0.78f, -0.26f, 0.26f, 0.78f}) {
            b2Body* wheel = Body(b2_dynamicBody, {x, -2.91f}, 1, 0.4f);
            Circle(wheel, 0.28f, false, Tank);
            b2WheelJointDef j;
            j.Initialize(tank, wheel, wheel->GetPosition(), {0, 1});
            b2LinearStiffness(j.stiffness, j.damping, 5, 0.7f, tank, wheel);
            j.enableMotor = true;
            j.motorSpeed = -400 / kDeg;
            j.maxMotorTorque = 60;
            world.CreateJoint(&j);
        }
        for (int i = 0; i < kEnemies; ++i) {
            b2Body* e = Body(b2_kinematicBody, EnemyStart(i), 0, 1);
            Box(e, {1.0f, 2.0f}, true, Enemy);
            e->SetLinearVelocity({EnemySpeed(i), 0});
            enemies.push_back(e);
        }
    }

    void Fire() {
        const Vec2 turret{-0.1f, -2.29f};
        const float a = kAim / kDeg;
        const Vec2 right{std::cos(a), std::sin(a)}, up{-std::sin(a), std::cos(a)};
        for (Vec2 m : {Vec2{1.12f, 0}, Vec2{1.08f, 0.06f}, Vec2{1.08f, -0.06f}}) {
            b2Body* b = Body(b2_dynamicBody, turret + right * m.x + up * m.y, 0, 0.025f, true);
            b->SetTransform(b->GetPosition(), a);
            Box(b, {0.26f * 1.4f, 0.1f * 1.4f}, true, Bullet);
            b->ApplyForceToCenter({right.x * 20, right.y * 20}, true);
            bullets.push_back({b, static_cast<float>(time) + 2});
        }
    }
    void Launch() {
        b2Body* r = Body(b2_dynamicBody, {-0.15f, -1.99f}, 0, 0.1f, true);
        Circle(r, 0.14f, true, Rocket, {0.18f, 0});
        rockets.push_back({r, static_cast<float>(time) + 3, (rocketCount++ * 7) % kEnemies});
    }
    void Throw() {
        for (int j = 0; j < 2; ++j) {
            const b2Vec2 p = enemies[static_cast<std::size_t>(StarSource(frame, j))]->GetPosition();
            b2Body* s = Body(b2_dynamicBody, {p.x, p.y}, 0.35f, 0.25f);
            s->SetLinearDamping(0.5f);
            Circle(s, 0.3f, true, Star);
            const Vec2 f = StarPush(frame, j);
            s->ApplyForceToCenter({f.x, f.y}, true);
            stars.push_back({s, static_cast<float>(time) + 2.5f});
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
            if (len > 0) r.body->SetLinearVelocity({d.x / len * 9, d.y / len * 9});
        }
        if (time > nextFire) {
            Fire();
            nextFire = static_cast<float>(time) + 0.15f;
            if (time > nextRocket) {
                Launch();
                nextRocket = static_cast<float>(time) + 0.5f;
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
    BareLevel bare;
    for (int i = 0; i < 120; ++i) {  // into the steady fight
        engine->Frame(kFrame);
        bare.Frame();
    }
    benchsupport::SideBySide(
        state, kFramesPerRun, [&] { engine->Frame(kFrame); }, [&] { bare.Frame(); },
        "busy combat frame", "<= 0.25 ms, <= 2x");
    state.counters["bodies"] = static_cast<double>(bare.world.GetBodyCount());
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
