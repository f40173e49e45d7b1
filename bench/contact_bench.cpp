// Many stars at one point: N copies of the star template thrown out at the
// same spot, as a boss's death shower can, through sixty frames. Every two
// of them overlap, so Box2D reports about N^2/2 sensor contacts. Beside it,
// in the same run, bare Box2D steps the same bodies and queues the same
// contacts; the contacts begun on both sides are counted and must agree.
//
// What it shows: the engine's own share (the queue, the look-ups and the
// trigger-enter calls on both sides) stays flat per contact (about 820
// instructions a contact under callgrind at 100, 200 and 400 stars), so the
// engine is no slower than the bare floor at any N. What grows faster than
// the contacts is Box2D itself: b2ContactManager::AddPair checks for an
// existing contact by walking one body's contact list, so each pair a moving
// body finds costs as many steps as that body has contacts, and the island
// search walks them all again; with N bodies on one spot that is about N^3
// a step, inside the library, on both sides alike.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench_support.h"

#include "engine/physics/physics_system.h"
#include "platform/app.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/world.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrames = 60;

// The star template's body, as the floor makes it.
constexpr float kRadius = 0.25f, kMass = 0.25f, kGravity = 0.35f, kDrag = 0.5f;

Vec2 Push(int i) {
    const float a = static_cast<float>(i) * 2.399963f;  // the golden angle: spread all round
    return Vec2{std::cos(a), std::sin(a)} * 8.0f;
}

std::unique_ptr<World> EngineStars(int n) {
    auto w = std::make_unique<World>();
    GameObject* star = w->LoadTemplate("Star");
    if (!star) return nullptr;
    for (int i = 0; i < n; ++i) {
        GameObject* s = w->Instantiate(star, {0, 0, 0}, Quat{});
        s->GetComponent<Rigidbody2D>()->AddForce(Push(i));
    }
    return w;
}

struct BareStars : b2ContactListener {
    b2World world{b2Vec2(0, -9.81f)};
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> queued;
    long begun = 0;
    double acc = 0;

    explicit BareStars(int n) {
        world.SetContactListener(this);
        for (int i = 0; i < n; ++i) {
            b2BodyDef d;
            d.type = b2_dynamicBody;
            d.gravityScale = kGravity;
            d.linearDamping = kDrag;
            d.angularDamping = kDrag;
            d.fixedRotation = true;
            b2Body* b = world.CreateBody(&d);
            b2CircleShape s;
            s.m_radius = kRadius;
            b2FixtureDef f;
            f.shape = &s;
            f.density = 1;
            f.isSensor = true;
            f.userData.pointer = static_cast<std::uintptr_t>(i);
            b->CreateFixture(&f);
            b2MassData md;
            b->GetMassData(&md);
            md.I *= kMass / md.mass;
            md.mass = kMass;
            b->SetMassData(&md);
            const Vec2 p = Push(i);
            b->ApplyForceToCenter({p.x, p.y}, true);
        }
    }
    void BeginContact(b2Contact* c) override {
        queued.emplace_back(c->GetFixtureA()->GetUserData().pointer,
                            c->GetFixtureB()->GetUserData().pointer);
    }
    void Frame() {
        acc += kFrame;
        while (acc + 1e-6 >= 0.02) {
            acc -= 0.02;
            world.Step(0.02f, PhysicsSystem2D::kVelocityIterations,
                       PhysicsSystem2D::kPositionIterations);
            begun += static_cast<long>(queued.size());
            queued.clear();
        }
    }
};

// Counts the trigger-enter calls the engine makes, over every star.
long g_calls = 0;
class CountCalls : public Component {
public:
    void OnTriggerEnter2D(Collider2D&) override { ++g_calls; }
};

void BM_StarsAtOnePoint(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Log::SetEcho(false);
    Application::SetHeadless(true);
    double engineSec = 0, bareSec = 0;
    long calls = 0, bareContacts = 0;
    for (auto _ : state) {
        // Each run is a fresh shower: the contacts begin in its first steps.
        state.PauseTiming();
        auto engine = EngineStars(n);
        if (!engine) {
            state.SkipWithError("no star template");
            return;
        }
        for (GameObject* r : engine->Roots()) r->AddComponent<CountCalls>();
        BareStars bare(n);
        g_calls = 0;
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames; ++i) engine->Frame(kFrame);
        const auto t1 = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames; ++i) bare.Frame();
        const auto t2 = std::chrono::steady_clock::now();
        engineSec += std::chrono::duration<double>(t1 - t0).count();
        bareSec += std::chrono::duration<double>(t2 - t1).count();
        calls = g_calls;
        bareContacts = bare.begun;
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    const double engineMs = engineSec * 1e3 / runs, bareMs = bareSec * 1e3 / runs;
    // Each contact that begins reaches both of its stars.
    const double contacts = static_cast<double>(calls) / 2;
    state.counters["engine_ms"] = engineMs;
    state.counters["bare_ms"] = bareMs;
    state.counters["ratio"] = engineMs / bareMs;
    state.counters["contacts"] = contacts;
    state.counters["bare_contacts"] = static_cast<double>(bareContacts);
    state.counters["engine_ns_per_contact"] = engineSec * 1e9 / runs / std::max(1.0, contacts);
    state.counters["bare_ns_per_contact"] =
        bareSec * 1e9 / runs / std::max(1.0, static_cast<double>(bareContacts));
    // The engine's own share, beside Box2D's.
    state.counters["engine_extra_ns_per_contact"] =
        (engineSec - bareSec) * 1e9 / runs / std::max(1.0, contacts);
    std::printf(
        "%d stars at one point, %d frames: engine %.1f ms, bare Box2D %.1f ms, ratio %.2f; "
        "contacts begun %.0f vs %ld; %.0f vs %.0f ns per contact (target: ratio <= 1.5 at every "
        "N)\n",
        n, kFrames, engineMs, bareMs, engineMs / bareMs, contacts, bareContacts,
        engineSec * 1e9 / runs / std::max(1.0, contacts),
        bareSec * 1e9 / runs / std::max(1.0, static_cast<double>(bareContacts)));
    const auto near = [](double a, double b) {
        return std::fabs(a - b) <= 0.05 * std::max(a, b) + 2;
    };
    if (!near(contacts, static_cast<double>(bareContacts)))
        state.SkipWithError("the floor does not do the engine's work");
}
BENCHMARK(BM_StarsAtOnePoint)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
