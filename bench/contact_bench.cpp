// Many stars at one point: N copies of the game's Star template thrown out at
// the same spot, as a boss's death shower can, through sixty frames, over a
// still box that stands in for the tank (every star touches it once). Beside
// it, in the same run, bare Box2D steps the same bodies with the same filter
// and queues the same contacts; the contacts begun and the most contacts
// Box2D held at once are counted on both sides and must agree.
//
// Two cases at each N:
// - pickup_layer:0, the stars meet each other (no layer rules, as before the
//   stars had a layer of their own): every two of them overlap, so Box2D
//   makes about N^2/2 sensor contacts. The engine's own share (the queue,
//   the look-ups and the trigger-enter calls on both sides) stays flat per
//   contact, but Box2D itself grows faster than the contacts:
//   b2ContactManager::AddPair checks for an existing contact by walking one
//   body's contact list before it asks the filter, so each pair a moving
//   body finds costs as many steps as that body has contacts, and the island
//   search walks them all again; with N bodies on one spot that is about N^3
//   a step, inside the library, on both sides alike.
// - pickup_layer:1, the world keeps the stars' layer from meeting itself, as
//   every level declares with LayerCollisionRules (the floor: the same pair
//   refused by Box2D's filter bits, at the same point of AddPair). Box2D
//   makes no star-star contact, so each body's contact list holds the box
//   alone; what is left is the broad phase reporting the overlapping pairs,
//   each refused at once.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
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
// The still box the stars are thrown out over, on layer 0 (the tank's).
constexpr float kBoxHalf = 0.5f;

Vec2 Push(int i) {
    const float a = static_cast<float>(i) * 2.399963f;  // the golden angle: spread all round
    return Vec2{std::cos(a), std::sin(a)} * 8.0f;
}

// The most contacts Box2D holds at once, and the longest contact list of a
// star (the moving bodies; the still box touches them all).
struct ContactPeak {
    int contacts = 0, longestList = 0;
    void Sample(b2World& w) {
        contacts = std::max(contacts, static_cast<int>(w.GetContactCount()));
        for (b2Body* b = w.GetBodyList(); b; b = b->GetNext()) {
            if (b->GetType() != b2_dynamicBody) continue;
            int n = 0;
            for (b2ContactEdge* e = b->GetContactList(); e; e = e->next) ++n;
            longestList = std::max(longestList, n);
        }
    }
};

struct EngineStars {
    std::unique_ptr<World> world = std::make_unique<World>();
    int layer = 0;  // the template's

    // The stars, from the template; with `pickupLayer` the world's rules keep
    // their layer from meeting itself, as the levels declare.
    bool Make(int n, bool pickupLayer) {
        GameObject* star = world->LoadTemplate("Star");
        if (!star) return false;
        layer = star->layer;
        if (pickupLayer)
            world->CreateObject("PhysicsLayers")->AddComponent<LayerCollisionRules>()->ignore = {
                {layer, layer}};
        world->CreateObject("Box")->AddComponent<BoxCollider2D>()->size = {2 * kBoxHalf,
                                                                           2 * kBoxHalf};
        for (int i = 0; i < n; ++i) {
            GameObject* s = world->Instantiate(star, {0, 0, 0}, Quat{});
            s->GetComponent<Rigidbody2D>()->AddForce(Push(i));
        }
        return true;
    }
    b2World& Box2D() { return world->GetSystem<PhysicsSystem2D>()->Box2DWorld(); }
};

struct BareStars : b2ContactListener {
    b2World world{b2Vec2(0, -9.81f)};
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> queued;
    long begun = 0;
    double acc = 0;

    BareStars(int n, bool pickupLayer, int layer) {
        world.SetContactListener(this);
        b2BodyDef bd;
        b2PolygonShape box;
        box.SetAsBox(kBoxHalf, kBoxHalf);
        world.CreateBody(&bd)->CreateFixture(&box, 0);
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
            if (pickupLayer) {
                f.filter.categoryBits = static_cast<std::uint16_t>(1u << layer);
                f.filter.maskBits = static_cast<std::uint16_t>(~(1u << layer));
            }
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
    // Kept out of line, so that a profile shows the floor's frames apart.
    [[gnu::noinline]] void Frame() {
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

// Counts the trigger-enter calls the engine makes, over every star and the box.
long g_calls = 0;
class CountCalls : public Component {
public:
    void OnTriggerEnter2D(Collider2D&) override { ++g_calls; }
};

void BM_StarsAtOnePoint(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const int n = static_cast<int>(state.range(0));
    const bool pickupLayer = state.range(1) != 0;
    Log::SetEcho(false);
    Application::SetHeadless(true);
    double engineSec = 0, bareSec = 0;
    long calls = 0, bareContacts = 0;
    ContactPeak enginePeak, barePeak;
    for (auto _ : state) {
        // Each run is a fresh shower: the contacts begin in its first steps.
        state.PauseTiming();
        EngineStars engine;
        if (!engine.Make(n, pickupLayer)) {
            state.SkipWithError("no star template");
            return;
        }
        if (pickupLayer && engine.layer == 0) {
            state.SkipWithError("the star template has no layer of its own");
            return;
        }
        for (GameObject* r : engine.world->Roots()) r->AddComponent<CountCalls>();
        BareStars bare(n, pickupLayer, engine.layer);
        g_calls = 0;
        state.ResumeTiming();
        // Each frame timed alone; the contact lists are looked at between frames.
        for (int i = 0; i < kFrames; ++i) {
            const auto t0 = Clock::now();
            engine.world->Frame(kFrame);
            engineSec += std::chrono::duration<double>(Clock::now() - t0).count();
            enginePeak.Sample(engine.Box2D());
        }
        for (int i = 0; i < kFrames; ++i) {
            const auto t0 = Clock::now();
            bare.Frame();
            bareSec += std::chrono::duration<double>(Clock::now() - t0).count();
            barePeak.Sample(bare.world);
        }
        calls = g_calls;
        bareContacts = bare.begun;
        state.PauseTiming();
        engine.world.reset();
        state.ResumeTiming();
    }
    const double frames = static_cast<double>(state.iterations()) * kFrames;
    const double engineMs = engineSec * 1e3 / frames, bareMs = bareSec * 1e3 / frames;
    // Each contact that begins reaches both of its sides.
    const double contacts = static_cast<double>(calls) / 2;
    const double perContact = std::max(1.0, contacts);
    state.counters["engine_ms_per_frame"] = engineMs;
    state.counters["bare_ms_per_frame"] = bareMs;
    state.counters["ratio"] = engineMs / bareMs;
    state.counters["engine_us_per_star_frame"] = engineMs * 1e3 / n;
    state.counters["contacts"] = contacts;
    state.counters["bare_contacts"] = static_cast<double>(bareContacts);
    state.counters["box2d_contacts_peak"] = enginePeak.contacts;
    state.counters["longest_star_contact_list"] = enginePeak.longestList;
    state.counters["engine_extra_ns_per_contact"] =
        (engineSec - bareSec) * 1e9 / (frames / kFrames) / perContact;
    std::printf(
        "%4d stars at one point%s: engine %.3f ms a frame, bare Box2D %.3f ms, ratio %.2f, "
        "%.2f us a star; contacts begun %.0f vs %ld, at most %d vs %d at once, longest star "
        "contact list %d vs %d (target: ratio <= 1.5 at every N)\n",
        n, pickupLayer ? ", pickup layer apart" : ", meeting each other", engineMs, bareMs,
        engineMs / bareMs, engineMs * 1e3 / n, contacts, bareContacts, enginePeak.contacts,
        barePeak.contacts, enginePeak.longestList, barePeak.longestList);
    const auto near = [](double a, double b) {
        return std::fabs(a - b) <= 0.05 * std::max(a, b) + 2;
    };
    if (!near(contacts, static_cast<double>(bareContacts)) ||
        !near(enginePeak.contacts, barePeak.contacts))
        state.SkipWithError("the floor does not do the engine's work");
}
BENCHMARK(BM_StarsAtOnePoint)
    ->ArgNames({"stars", "pickup_layer"})
    ->ArgsProduct({{200, 500, 1000}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
