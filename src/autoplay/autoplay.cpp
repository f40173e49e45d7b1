#include "autoplay/autoplay.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <locale>
#include <memory>
#include <sstream>
#include <string_view>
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

// Where a falling or flying threat comes down to the tank's roof, and when.
struct BombImpact {
    float x = 0, t = 0;
};

// The first time t in [0, horizon] at which p.y + v.y t + g.y t^2 / 2 comes
// down to roofY, and the x there.
bool PredictImpact(Vec2 p, Vec2 v, Vec2 g, float roofY, float horizon, BombImpact& out) {
    const float c = p.y - roofY;
    if (c <= 0) {
        out = {p.x, 0};
        return true;
    }
    const float a = 0.5f * g.y, b = v.y;
    float t = -1;
    if (std::abs(a) < 1e-6f) {
        if (b < 0) t = -c / b;
    } else {
        const float disc = b * b - 4 * a * c;
        if (disc >= 0) {
            const float r = std::sqrt(disc);
            const float t1 = (-b - r) / (2 * a), t2 = (-b + r) / (2 * a);
            const float lo = std::min(t1, t2), hi = std::max(t1, t2);
            t = lo >= 0 ? lo : hi;
        }
    }
    if (!(t >= 0) || t > horizon) return false;
    out = {p.x + v.x * t + 0.5f * g.x * t * t, t};
    return true;
}

Vec2 VelocityOf(GameObject* o) {
    auto* body = o->GetComponent<Rigidbody2D>();
    return body ? body->Velocity() : Vec2{};
}

// Tags are compared as views: their lengths first, most differ there.
constexpr std::string_view kBombTag = "EnemyBomb", kEnemyTag = "Enemy", kLootTag = "undestroy",
                           kBulletTag = "Bullet";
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
        g_bot->Lift(g_bot->left_);
        g_bot->Lift(g_bot->right_);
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

namespace {
// A plain decimal number ("0.35", ".5", "1", "5e-1"), read to the nearest
// float whatever the process's locale. The C++ library of NDK r25 (libc++
// 14) has no std::from_chars for floats, so the text is checked here and
// converted by a stream in the classic locale, whose reader rounds correctly
// and takes '.' as the decimal point everywhere.
bool ReadDecimal(const std::string& text, float& out) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    auto digits = [&] {
        const std::size_t from = i;
        while (i < n && text[i] >= '0' && text[i] <= '9') ++i;
        return i - from;
    };
    std::size_t mantissa = digits();
    if (i < n && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    if (i != n) return false;
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    float v = 0;
    in >> v;
    if (in.fail() || in.peek() != std::char_traits<char>::eof()) return false;
    out = v;
    return true;
}
}  // namespace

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
    if (!ReadDecimal(text, v) || !(v >= 0 && v <= 1)) {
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
    const Vec2 me = tank->transform->Position().XY();
    const float speed = std::max(tank->speed, 0.1f);
    const float limit = tank->cameraSizeX;

    // What comes down on the tank: bombs, shells and rockets, each where and
    // when it reaches the roof, as far ahead as the bot looks.
    const float horizon = 0.8f + 1.7f * skill_;
    const float margin = 0.15f + 0.45f * skill_;
    // One look over the scene: what flies (bombs, shells, rockets, enemies,
    // stars, bullets) is spawned at its root.
    const Vec2 gravity = Physics2D::Gravity();
    impacts_.clear();
    enemies_.clear();
    stars_.clear();
    for (GameObject* o : world.Roots()) {
        if (!o->ActiveSelf()) continue;
        const std::string_view tag = o->tag;
        if (tag == kBombTag) {
            auto* body = o->GetComponent<Rigidbody2D>();
            const Vec2 v = body ? body->Velocity() : Vec2{};
            const Vec2 g = body && body->bodyType == RigidbodyType2D::Dynamic
                               ? gravity * body->gravityScale
                               : Vec2{};
            BombImpact hit;
            if (PredictImpact(o->transform->Position().XY(), v, g, me.y + kHullTop, horizon, hit))
                impacts_.push_back({hit.x, hit.t});
        } else if (tag == kEnemyTag) {
            enemies_.push_back(o);
        } else if (tag == kLootTag) {
            if (o->GetComponent<Star>()) stars_.push_back(o);
        } else if (tag == kBulletTag && bulletSpeed_ <= 0) {
            const float s = VelocityOf(o).Length();
            if (s > 1) bulletSpeed_ = s;
        }
    }

    // Stars worth the drive: those the tank reaches in time, nearest first.
    float starX = std::numeric_limits<float>::quiet_NaN();
    if (skill_ > 0.2f) {
        float best = std::numeric_limits<float>::infinity();
        for (GameObject* o : stars_) {
            const Vec2 p = o->transform->Position().XY();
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
    // Each threat hits the candidates whose drive puts the tank under it when
    // it lands: those within reach of it by then, and, if the tank at full
    // speed would end there, all beyond that reach on that side. Marked on a
    // difference array, every threat costs the same however many spots.
    constexpr int kSpots = 48;
    const float width = kHullHalfWidth + margin;
    const float perSpot = kSpots / (2 * limit);
    auto spot = [&](float x) {
        return std::clamp(static_cast<int>(std::ceil((x + limit) * perSpot)), 0, kSpots + 1);
    };
    danger_.assign(kSpots + 2, 0.0f);
    auto mark = [&](int from, int to, float w) {  // spots [from, to)
        if (from >= to) return;
        danger_[static_cast<std::size_t>(from)] += w;
        danger_[static_cast<std::size_t>(to)] -= w;
    };
    for (const Impact& hit : impacts_) {
        const float w = 100.0f / (hit.t + 0.25f);
        const float lo = me.x - speed * hit.t, hi = me.x + speed * hit.t;
        mark(spot(std::max(lo, hit.x - width)), spot(std::min(hi, hit.x + width)), w);
        if (std::abs(hi - hit.x) < width) mark(spot(hi), kSpots + 1, w);
        if (std::abs(lo - hit.x) < width) mark(0, spot(lo), w);
    }
    float bestX = me.x, bestCost = std::numeric_limits<float>::infinity(), danger = 0;
    for (int i = 0; i <= kSpots; ++i) {
        danger += danger_[static_cast<std::size_t>(i)];
        const float x = -limit + static_cast<float>(i) / perSpot;
        const float cost = danger + std::abs(x - rest) * 0.5f + std::abs(x - me.x) * 0.2f;
        if (cost < bestCost) {
            bestCost = cost;
            bestX = x;
        }
    }
    in.drive = std::clamp((bestX - me.x) / (speed * 0.12f), -1.0f, 1.0f);

    // Aim: the nearest enemy, led by where it will be when a bullet gets there.
    GameObject* turret = tank->gun.get();
    const Vec2 from = turret ? turret->transform->Position().XY() : me;
    const float bulletSpeed = bulletSpeed_ > 0 ? bulletSpeed_ : kDefaultBulletSpeed;
    GameObject* target = nullptr;
    float nearest = std::numeric_limits<float>::infinity();
    for (GameObject* e : enemies_) {
        const float d = (e->transform->Position().XY() - from).Length();
        if (d < nearest) {
            nearest = d;
            target = e;
        }
    }
    if (target) {
        Vec2 p = target->transform->Position().XY();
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
        Lift(left_);
        Lift(right_);
        return;
    }
    // A weaker player reacts later: it plans only every few frames and keeps
    // its thumbs where they were in between.
    const int every = 1 + static_cast<int>(std::lround((1 - skill_) * 8));
    if (frame_++ % every == 0) {
        if (frame_ % 30 == 1) aimWobble_ = Noise();
        intent_ = Plan(world);
    }
    Hold(sticks->LeftJoystick(), left_, {intent_.drive, 0});
    if (intent_.aim.Length() > 0.5f)
        Hold(sticks->RightJoystick(), right_, intent_.aim);
    else
        Lift(right_);
}

// The finger goes down on the middle of the stick's base, and from the next
// frame on, once the stick has taken the press, it is dragged to the
// deflection around that point: a floating stick keeps its base where the
// finger went down.
void Autoplay::Hold(Joystick* stick, Finger& f, Vec2 deflection) {
    if (f.down && std::none_of(Input::Pointers().begin(), Input::Pointers().end(),
                               [&f](const Input::Pointer& p) { return p.id == f.id && p.down; }))
        f.down = false;  // the input was reset (a pause)
    if (!stick || !stick->IsUsable()) {
        Lift(f);
        return;
    }
    if (!f.down) {
        const Rect base = stick->background->GetScreenRect();
        f.centre = base.Center();
        f.radius = base.width * 0.5f;
        f.at = f.centre;
        f.down = true;
        InputFeed::PointerDown(f.id, f.at);
        return;
    }
    const Vec2 to = f.centre + deflection * f.radius;
    if (to == f.at) return;
    f.at = to;
    InputFeed::PointerMove(f.id, f.at);
}

void Autoplay::Lift(Finger& f) {
    if (!f.down) return;
    f.down = false;
    InputFeed::PointerUp(f.id, f.at);
}
