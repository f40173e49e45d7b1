#include "autoplay/autoplay.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "match/star.h"
#include "platform/input.h"
#include "platform/joystick.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "player/joystick_controller.h"
#include "player/player_controller.h"

namespace {
std::unique_ptr<Autoplay> g_bot;
World* g_world = nullptr;
int g_source = -1;

constexpr float kDefaultBulletSpeed = 16;  // the gun's force over one step on the bullet's mass
constexpr float kHullHalfWidth = 0.9f;     // the tank's hull, from its centre
constexpr float kHullTop = 0.75f;          // above the tank's centre: the turret's roof
constexpr float kLookStep = 1.0f / 30;     // the bot's foresight moves in these steps

// Where a falling or flying threat comes down to the tank's roof, and when.
struct BombImpact {
    float x = 0, t = 0;
};

bool PredictImpact(Vec2 p, Vec2 v, Vec2 g, float roofY, float horizon, BombImpact& out) {
    for (float t = 0; t <= horizon; t += kLookStep) {
        const Vec2 at{p.x + v.x * t + 0.5f * g.x * t * t, p.y + v.y * t + 0.5f * g.y * t * t};
        if (at.y <= roofY) {
            out = {at.x, t};
            return true;
        }
    }
    return false;
}

Vec2 Flat(Vec3 v) {
    return {v.x, v.y};
}

Vec2 VelocityOf(GameObject* o) {
    auto* body = o->GetComponent<Rigidbody2D>();
    return body ? body->Velocity() : Vec2{};
}

Vec2 GravityOf(GameObject* o) {
    auto* body = o->GetComponent<Rigidbody2D>();
    if (!body || body->bodyType != RigidbodyType2D::Dynamic) return {};
    return Physics2D::Gravity() * body->gravityScale;
}
}  // namespace

void Autoplay::Start(World& world, float skill) {
    skill = std::clamp(skill, 0.0f, 1.0f);
    if (g_bot && g_world == &world) {
        g_bot->skill_ = skill;
        return;
    }
    Stop();
    g_bot = std::make_unique<Autoplay>(skill);
    g_world = &world;
    g_source = world.AddInputSource([](World& w) {
        if (g_bot) g_bot->Tick(w);
    });
    Log::Info("autoplay: on, skill " + std::to_string(skill));
}

void Autoplay::Stop() {
    if (!g_bot) return;
    if (World::Current() == g_world) {
        g_bot->Lift(kLeftFinger, g_bot->leftDown_, g_bot->leftAt_);
        g_bot->Lift(kRightFinger, g_bot->rightDown_, g_bot->rightAt_);
        g_world->RemoveInputSource(g_source);
    }
    g_bot.reset();
    g_world = nullptr;
    g_source = -1;
    Log::Info("autoplay: off");
}

bool Autoplay::Running() {
    return g_bot != nullptr;
}

float Autoplay::Skill() {
    return g_bot ? g_bot->skill_ : 0;
}

bool Autoplay::ParseSkill(const std::string& text, float& skill, std::string& error) {
    if (text == "weak") {
        skill = kWeak;
        return true;
    }
    if (text == "strong") {
        skill = kStrong;
        return true;
    }
    float v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size() || !(v >= 0 && v <= 1)) {
        error = "the bot's skill is weak, strong or a number from 0 to 1, not \"" + text + "\"";
        return false;
    }
    skill = v;
    return true;
}

float Autoplay::Noise() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 7;
    rng_ ^= rng_ << 17;
    return static_cast<float>(rng_ >> 40) / static_cast<float>(1ULL << 23) - 1.0f;
}

Autoplay::Intent Autoplay::Plan(World& world) {
    Intent in;
    PlayerController* tank = PlayerController::Instance.get();
    if (!tank || !tank->gameObject->ActiveInHierarchy()) return in;
    in.alive = true;
    const Vec2 me = Flat(tank->transform->Position());
    const float speed = std::max(tank->speed, 0.1f);
    const float limit = tank->cameraSizeX;

    // What comes down on the tank: bombs, shells and rockets, each where and
    // when it reaches the roof, as far ahead as the bot looks.
    const float horizon = 0.8f + 1.7f * skill_;
    const float margin = 0.15f + 0.45f * skill_;
    std::vector<BombImpact> impacts;
    for (GameObject* o : world.FindGameObjectsWithTag("EnemyBomb")) {
        BombImpact hit;
        if (PredictImpact(Flat(o->transform->Position()), VelocityOf(o), GravityOf(o), me.y + kHullTop, horizon, hit))
            impacts.push_back(hit);
    }

    // Stars worth the drive: those the tank reaches in time, nearest first.
    float starX = std::numeric_limits<float>::quiet_NaN();
    if (skill_ > 0.2f) {
        float best = std::numeric_limits<float>::infinity();
        for (GameObject* o : world.FindGameObjectsWithTag("undestroy")) {
            if (!o->GetComponent<Star>()) continue;
            const Vec2 p = Flat(o->transform->Position());
            const float reach = std::abs(p.x - me.x) / speed;
            if (p.y < me.y - 1 || reach > 0.6f + 1.4f * skill_) continue;
            if (reach < best) {
                best = reach;
                starX = p.x;
            }
        }
    }

    // Candidate spots across the field: each costs the hits the drive there
    // would take on the way, then its distance from where the bot would like
    // to be (a star, else a little off the middle of the field).
    const float rest = std::isnan(starX) ? std::clamp(me.x, -limit * 0.5f, limit * 0.5f) : starX;
    float bestX = me.x, bestCost = std::numeric_limits<float>::infinity();
    const int steps = 48;
    for (int i = 0; i <= steps; ++i) {
        const float x = -limit + 2 * limit * static_cast<float>(i) / steps;
        float cost = std::abs(x - rest) * 0.5f + std::abs(x - me.x) * 0.2f;
        for (const BombImpact& hit : impacts) {
            const float dx = x - me.x;
            const float travelled = std::clamp(dx, -speed * hit.t, speed * hit.t);
            const float at = me.x + travelled;
            if (std::abs(at - hit.x) < kHullHalfWidth + margin) cost += 100.0f / (hit.t + 0.25f);
        }
        if (cost < bestCost) {
            bestCost = cost;
            bestX = x;
        }
    }
    in.drive = std::clamp((bestX - me.x) / (speed * 0.12f), -1.0f, 1.0f);

    // Aim: the nearest enemy, led by where it will be when a bullet gets there.
    GameObject* turret = tank->gun.get();
    const Vec2 from = turret ? Flat(turret->transform->Position()) : me;
    float bulletSpeed = kDefaultBulletSpeed;
    for (GameObject* b : world.FindGameObjectsWithTag("Bullet")) {
        const float s = VelocityOf(b).Length();
        if (s > 1) {
            bulletSpeed = s;
            break;
        }
    }
    GameObject* target = nullptr;
    float nearest = std::numeric_limits<float>::infinity();
    for (GameObject* e : world.FindGameObjectsWithTag("Enemy")) {
        const float d = (Flat(e->transform->Position()) - from).Length();
        if (d < nearest) {
            nearest = d;
            target = e;
        }
    }
    if (target) {
        Vec2 p = Flat(target->transform->Position());
        const Vec2 v = VelocityOf(target);
        if (skill_ >= 0.5f) {
            Vec2 lead = p;
            for (int k = 0; k < 3; ++k) lead = p + v * ((lead - from).Length() / bulletSpeed);
            p = lead;
        }
        Vec2 d = p - from;
        if (d.Length() > 1e-4f) {
            const float shake = (1 - skill_) * 0.35f * aimWobble_;  // radians
            const float a = std::atan2(d.y, d.x) + shake;
            in.aim = {std::cos(a), std::sin(a)};
        }
    }
    return in;
}

void Autoplay::Tick(World& world) {
    PlayerController* tank = PlayerController::Instance.get();
    JoyStickController* sticks = tank ? tank->joyStickController.get() : nullptr;
    if (!tank || !sticks || !tank->gameObject->ActiveInHierarchy()) {
        Lift(kLeftFinger, leftDown_, leftAt_);
        Lift(kRightFinger, rightDown_, rightAt_);
        return;
    }
    // A weaker player reacts later: it plans only every few frames and keeps
    // its thumbs where they were in between.
    const int every = 1 + static_cast<int>(std::lround((1 - skill_) * 8));
    if (frame_++ % every == 0) {
        if (frame_ % 30 == 1) aimWobble_ = Noise();
        intent_ = Plan(world);
    }
    Hold(sticks->LeftJoystick(), kLeftFinger, leftDown_, leftAt_, {intent_.drive, 0});
    if (intent_.aim.Length() > 0.5f)
        Hold(sticks->RightJoystick(), kRightFinger, rightDown_, rightAt_, intent_.aim);
    else
        Lift(kRightFinger, rightDown_, rightAt_);
}

// The finger goes down on the middle of the stick's base, and from the next
// frame on, once the stick has taken the press, it is dragged to the
// deflection: a floating stick keeps its base where it is.
void Autoplay::Hold(Joystick* stick, int finger, bool& down, Vec2& at, Vec2 deflection) {
    if (down && std::none_of(Input::Pointers().begin(), Input::Pointers().end(),
                             [finger](const Input::Pointer& p) { return p.id == finger && p.down; }))
        down = false;  // the input was reset (a pause)
    if (!stick || !stick->IsUsable()) {
        Lift(finger, down, at);
        return;
    }
    const Rect base = stick->background->GetScreenRect();
    if (!down) {
        at = base.Center();
        down = true;
        InputFeed::PointerDown(finger, at);
        return;
    }
    const Vec2 to = base.Center() + deflection * (base.width * 0.5f);
    if (to == at) return;
    at = to;
    InputFeed::PointerMove(finger, at);
}

void Autoplay::Lift(int finger, bool& down, Vec2 at) {
    if (!down) return;
    down = false;
    InputFeed::PointerUp(finger, at);
}
