/*
 * A hit and the death it causes are handled apart: Hurt lowers HP, rescales the bar and may start
 * the flash, while Update polls HP and calls Die, so several fatal hits in one frame lead to one
 * death. Awake has to run before the first hit, because ShowHealth works from the totalHP and
 * healthScale stored there. The dead flag keeps a later Update from running the sequence again.
 */
#include "enemies/enemy_mono.h"

#include "ads/ads_mgr.h"
#include "match/game_controller.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace {
constexpr float kExplosionLifetime = 2;
constexpr float kStarPush = 70;
constexpr float kFlashTime = 0.05f;
constexpr Color kFlashColor{1, 0, 0, 1};
constexpr Color kWhite{1, 1, 1, 1};
}  // namespace

void EnemyMono::Describe(Fields<EnemyMono>& f) {
    f("HP", &EnemyMono::HP);
    f("score", &EnemyMono::score);
    f("minStar", &EnemyMono::minStar);
    f("maxStar", &EnemyMono::maxStar);
    f("star", &EnemyMono::star);
    f("hurtEffect", &EnemyMono::hurtEffect);
    f("isBoss", &EnemyMono::isBoss);
    f("explosions", &EnemyMono::explosions);
    f("dead", &EnemyMono::dead);
    f("totalHP", &EnemyMono::totalHP);
    f("healthScale", &EnemyMono::healthScale);
    f("randomRotation", &EnemyMono::randomRotation);
}

void EnemyMono::Awake() {
    totalHP = HP;
    Transform* b = transform->Find("HealthBar/Bar");
    bar = b;
    if (!b) return;
    healthBar = b->gameObject->GetComponent<SpriteRenderer>();
    healthScale = b->localScale;
    ShowHealth();
}

// The fill's width follows the hit points, unclamped: an overkill hit may
// turn it inside out for the rest of the frame.
void EnemyMono::ShowHealth() {
    if (!bar) return;
    // With totalHP 4, HP 3 and a full width of 0.8 the fill becomes 0.6 wide; y and z are set to 1
    // whatever the template had.
    const float x = healthScale.x * static_cast<float>(HP) / static_cast<float>(totalHP);
    bar->localScale = {x, 1, 1};
}

void EnemyMono::Hurt(int damage) {
    if (damage >= 1) HP -= damage;
    ShowHealth();
    if (hurtEffect) StartRoutine(HurtEffect());
}

// Each hit runs its own flash, and the first to end turns the sprite white: hits at 0 s and 0.03 s
// give white at about 0.05 s.
Routine EnemyMono::HurtEffect() {
    auto* sprite = GetComponent<SpriteRenderer>();
    if (!sprite) co_return;
    sprite->color = kFlashColor;
    co_await WaitForSeconds(kFlashTime);
    sprite->color = kWhite;
}

void EnemyMono::Update() {
    if (HP <= 0 && !dead) Die();
}

// The score is added before EndGame, so a boss's points are in when the level closes. A missing
// explosion or star template skips its own part and the rest goes on.
void EnemyMono::Die() {
    SpawnExplosion();
    if (GameController* gc = GameController::Find())
        gc->AddScore(score);
    else
        Log::Error("EnemyMono on \"" + transform->Path() +
                   "\": no \"GameController\" to add its score to");
    dead = true;
    DropStars();
    if (isBoss) {
        if (GameController* gc = GameController::Find()) gc->EndGame(true);
        if (AdsMgr::ins)
            AdsMgr::ins->RequestNativeInterstitialAd([] {
                // The callback uses nothing of the enemy, which may be gone when it runs, and
                // tests the manager again for the same reason.
                if (AdsMgr::ins)
                    AdsMgr::ins->RequestAds(AdsMgr::AdsType::ShowNativePatch,
                                            AdsMgr::m_PatchAdParam);
            });
    }
    GetWorld().Destroy(gameObject);
}

void EnemyMono::SpawnExplosion() {
    if (explosions.empty()) {
        Log::Error("EnemyMono on \"" + transform->Path() +
                   "\": no explosion templates; it dies without one");
        return;
    }
    const float angle = Random::Range(0.0f, 360.0f);
    const int pick = Random::Range(0, static_cast<int>(explosions.size()));
    GameObject* tmpl = explosions[static_cast<std::size_t>(pick)].get();
    if (!tmpl) {
        Log::Error("EnemyMono on \"" + transform->Path() + "\": explosion " + std::to_string(pick) +
                   " is not set");
        return;
    }
    World& w = GetWorld();
    if (GameObject* boom = w.Instantiate(tmpl, transform->Position(), Quat::EulerZ(angle)))
        w.Destroy(boom, kExplosionLifetime);
}

// Each further star needs a fresh draw above the count reached so far, so
// the count lies in [minStar, maxStar) but is not one uniform draw.
void EnemyMono::DropStars() {
    World& w = GetWorld();
    // With bounds 1 and 4 each draw is 1, 2 or 3: the first star is certain, a second comes with
    // chance 2/3, a third after it with 1/3. Bounds 1 and 2 give exactly one.
    for (int n = 0; n < Random::Range(minStar, maxStar); ++n) {
        if (!star) {
            Log::Error("EnemyMono on \"" + transform->Path() +
                       "\": no star template; no stars dropped");
            return;
        }
        randomRotation = Quat::EulerZ(Random::Range(0.0f, 360.0f));
        GameObject* copy = w.Instantiate(star.get(), transform->Position(), randomRotation);
        if (!copy) return;
        auto* body = copy->GetComponent<Rigidbody2D>();
        if (!body) {
            Log::Error("EnemyMono on \"" + transform->Path() + "\": star template \"" + star->name +
                       "\" has no Rigidbody2D; its stars cannot fly");
            continue;
        }
        const Vec2 u = Random::InsideUnitCircle();
        body->AddForce({u.x * kStarPush, u.y * kStarPush});
    }
}

static Registered<EnemyMono> kRegEnemyMono("EnemyMono");
