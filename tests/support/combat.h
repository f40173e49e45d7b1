// A fight in the shared level (a game fixture with the level loaded),
// templates spawned where a test wants them, tagged blocks for contacts, and
// counts of what is alive. The tank's gun is held unless a test arms it, and
// the bomber waves unless a test lets them come, so that only the shots and
// enemies a test makes fly.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "ads/ads_mgr.h"
#include "enemies/enemy_mono.h"
#include "enemies/spawner.h"
#include "game_fixture.h"
#include "match/game_controller.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "player/gun_controller.h"
#include "player/player_controller.h"

namespace testsupport {

// Holds a loaded level's bomber waves: the spawner stays on, as the level
// has it, but its first pause outlasts any test, so no bomber comes.
inline void HoldWaves(World& w) {
    GameObject* o = w.FindByPath("Spawner");
    auto* spawner = o ? o->GetComponent<Spawner>() : nullptr;
    ASSERT_NE(spawner, nullptr) << "the level has no wave spawner";
    spawner->minTimeBetweenSpawns = spawner->maxTimeBetweenSpawns = 1e6f;
}

class CombatTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Random::InitState(12345);
    }

    // Set before LoadLevel to let the level's bomber waves come.
    bool waves = false;

    // The shared level with the given saved progress; the gun held unless
    // `armed`. The level ships with live ads; unless `liveAds`, the ad
    // manager's test mode grants a revive video at once.
    void LoadLevel(std::initializer_list<std::pair<const char*, int>> prefs = {},
                   bool armed = false, bool liveAds = false) {
        for (auto& [k, v] : prefs) PrefsStore::SetInt(k, v);
        ASSERT_TRUE(world.LoadSceneNow("LevelBase"));
        ASSERT_NE(Gc(), nullptr);
        ASSERT_TRUE(AdsMgr::ins);
        AdsMgr::ins->isEditor = !liveAds;
        if (!armed) Gun()->SetEnabled(false);
        if (!waves) HoldWaves(world);
    }

    GameController* Gc() { return GameController::Find(); }
    PlayerController* Tank() { return PlayerController::Instance.get(); }
    GunController* Gun() {
        return world.FindByPath("Player/Tank-Body/Turret")->GetComponent<GunController>();
    }

    // A copy of the template at `at`, alive now; its Start runs in the next frame.
    GameObject* Spawn(const char* tmpl, Vec3 at, float degrees = 0) {
        GameObject* t = world.LoadTemplate(tmpl);
        EXPECT_NE(t, nullptr) << tmpl;
        return t ? world.Instantiate(t, at, Quat::EulerZ(degrees)) : nullptr;
    }
    // A practice target that holds still, with the given hit points.
    EnemyMono* Target(Vec3 at, int hp = 6, const char* tmpl = "Target") {
        GameObject* o = Spawn(tmpl, at);
        if (auto* a = o->GetComponent<Animator>()) a->SetEnabled(false);
        auto* e = o->GetComponent<EnemyMono>();
        e->HP = hp;
        e->totalHP = hp;
        return e;
    }
    // A still, tagged object with a trigger box of its own: something to touch.
    GameObject* Block(const char* tag, Vec3 at, Vec2 size = {1, 1}) {
        GameObject* o = world.CreateObject(std::string("Block-") + tag);
        o->tag = tag;
        o->transform->localPosition = at;
        auto* box = o->AddComponent<BoxCollider2D>();
        box->size = size;
        box->isTrigger = true;
        return o;
    }
    // What a shot spawned onto a still object with this tag (and 10 hit
    // points) does to it within three frames.
    struct Touch {
        bool shotGone;
        int flashes;  // hit flashes it burst into
        int hpLost;
    };
    Touch ShootAt(const char* tag, Vec3 at, const char* shotTemplate) {
        GameObject* block = Block(tag, at, {2, 2});
        auto* hp = block->AddComponent<EnemyMono>();
        hp->HP = hp->totalHP = 10;
        hp->explosions.clear();
        for (int i = 0; i < kFps && Named("HitBlink") > 0; ++i) Frames(1);  // earlier flashes gone
        Ref<GameObject> shot(Spawn(shotTemplate, at));
        const int flashes = Named("HitBlink");
        Frames(3);
        const Touch t{!shot, Named("HitBlink") - flashes, 10 - hp->HP};
        if (shot) world.Destroy(shot.get());
        world.Destroy(block);
        Frames(1);
        return t;
    }
    // Live components of T: not removed and not waiting for a removal this frame.
    template <class T>
    int Count() {
        int n = 0;
        for (Component* c : world.Behaviours())
            if (dynamic_cast<T*>(c) && !c->IsDestroyed() && !c->gameObject->IsDestroyed()) ++n;
        return n;
    }
    // Live objects named `name` (template copies keep their template's name).
    int Named(const char* name) {
        int n = 0;
        for (GameObject* r : world.Roots())
            if (r->name == name && !r->IsDestroyed()) ++n;
        return n;
    }
};

}  // namespace testsupport
