// Star pickups: collected only by the tank's colliders, 2 for every contact
// that begins, gone 0.1 s after a pickup or 2.5 s after the spawn, whichever
// comes first.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../support/combat.h"
#include "match/star.h"
#include "platform/audio.h"

namespace {

using testsupport::CombatTest;

class StarTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        LoadLevel();
    }
    // A star hanging still at `at`, away from the level's own colliders.
    Star* StillStar(Vec3 at) {
        GameObject* s = Spawn("Star", at);
        s->GetComponent<Rigidbody2D>()->gravityScale = 0;
        return s->GetComponent<Star>();
    }
    int StarPlays() {
        int n = 0;
        for (const auto& p : Audio::PlayLog())
            if (p.clip == "Sounds/star") ++n;
        return n;
    }
    double Now() { return world.Timing().time; }
};

// Only a "Player" collider collects: +2, the pickup sound, and the star gone
// 0.1 s later. The ground, enemies and bullets leave it alone; it vanishes
// after 2.5 s.
TEST_F(StarTest, OnlyTheTankCollects) {
    struct Case {
        const char* tag;
        int stars;       // on the counter afterwards
        float lifetime;  // seconds from the touch to the removal
    } cases[] = {{"Player", 2, 0.1f},
                 {"undestroy", 0, 2.5f},
                 {"Enemy", 0, 2.5f},
                 {"Bullet", 0, 2.5f},
                 {"Untagged", 0, 2.5f}};
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        const int before = Gc()->star;
        const int plays = StarPlays();
        Block(c.tag, {x, 30, 0}, {3, 3});
        Ref<Star> star(StillStar({x, 30, 0}));
        x += 10;
        Frames(2);
        EXPECT_EQ(Gc()->star - before, c.stars);
        EXPECT_EQ(StarPlays() - plays, c.stars > 0 ? 1 : 0);
        const double touched = Now();
        while (star && Now() - touched < 3) Frames(1);
        EXPECT_NEAR(Now() - touched, c.lifetime, 2.5 / kFps);
    }
    EXPECT_EQ(LabelAt("GameController/HUD/Star/Text"), "星星: 2");
}

// Touching two of the tank's colliders before its removal counts twice.
// Three stars on one collider: "星星: 6".
TEST_F(StarTest, EveryContactThatBeginsCounts) {
    Block("Player", {-0.4f, 30, 0}, {1, 1});
    Block("Player", {0.4f, 30, 0}, {1, 1});
    StillStar({0, 30, 0});
    Frames(2);
    EXPECT_EQ(Gc()->star, 4);

    Block("Player", {20, 30, 0}, {2, 2});
    for (int i = 0; i < 3; ++i) StillStar({20, 30, 0});
    Frames(2);
    EXPECT_EQ(Gc()->star, 10);
    EXPECT_EQ(LabelAt("GameController/HUD/Star/Text"), "星星: 10");
}

// Collected 2.45 s after its first frame: removed at 2.5 s, before the
// pickup's 0.1 s are over; the 2 stars count all the same.
TEST_F(StarTest, CollectedJustBeforeItsEnd) {
    Block("Player", {0, 30, 0}, {1, 1});
    Ref<Star> star(StillStar({10, 30, 0}));
    Frames(1);
    const double start = Now();
    while (Now() - start < 2.45 - 1e-6) Frames(1);
    star->transform->SetPosition({0, 30, 0});
    Frames(2);
    EXPECT_EQ(Gc()->star, 2);
    while (star && Now() - start < 3) Frames(1);
    EXPECT_NEAR(Now() - start, 2.5, 1.5 / kFps);
}

// Dropped onto the tank itself, a star is collected by its colliders.
TEST_F(StarTest, TheTankCollectsAFallingStar) {
    const Vec3 turret = world.Find("Player/Tank-Body/Turret")->transform->Position();
    Spawn("Star", turret + Vec3{0, 0.6f, 0});
    Seconds(1);
    EXPECT_GE(Gc()->star, 2);
    EXPECT_EQ(Count<Star>(), 0);
}

// What each star heard, by the other collider's tag.
class HeardTags : public Component {
public:
    std::vector<std::string> tags;
    void OnTriggerEnter2D(Collider2D& other) override { tags.push_back(other.gameObject->tag); }
};

// Stars heaped on one spot on the tank, as a shower drops them: each is
// collected (2 for every contact with one of the tank's colliders that
// begins), and none hears another star.
TEST_F(StarTest, StarsHeapedOnTheTankAreCollectedAndDoNotHearEachOther) {
    constexpr int kHeap = 30;
    const Vec3 body = world.Find("Player/Tank-Body")->transform->Position();
    std::vector<Ref<HeardTags>> heard;
    for (int i = 0; i < kHeap; ++i)
        heard.emplace_back(StillStar(body)->gameObject->AddComponent<HeardTags>());
    Frames(2);
    int pickups = 0;
    for (const Ref<HeardTags>& h : heard) {
        ASSERT_TRUE(h) << "not removed before 0.1 s";
        const auto players = std::count(h->tags.begin(), h->tags.end(), "Player");
        EXPECT_GE(players, 1) << "every star touches the tank";
        EXPECT_EQ(players, static_cast<long>(h->tags.size()))
            << "a star heard " << h->tags.size() - players << " contacts that were not the tank's";
        pickups += static_cast<int>(players);
    }
    EXPECT_EQ(Gc()->star, 2 * pickups);
    EXPECT_EQ(StarPlays(), pickups);
    Seconds(0.2f);
    EXPECT_EQ(Count<Star>(), 0) << "all collected";
}

}  // namespace
