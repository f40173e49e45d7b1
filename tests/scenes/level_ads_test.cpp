// A level under the desktop host's ads, as a player meets them: the world
// stands still while a full-screen ad covers it (the host's messages still
// arrive), a stick lets go of a finger lifted under the ad, and on a quiet
// desktop the revive video counts as watched at once, with a toast.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ads_mgr.h"
#include "match/game_controller.h"
#include "platform/joystick.h"
#include "player/joystick_controller.h"
#include "player/player_controller.h"
#include "support/desktop_ads.h"
#include "support/game_fixture.h"

namespace {

using Ads = DesktopHost::Ads;
constexpr const char* kRevive = "GameController/HUD/ResultPanel/Box/ReviveButton";

class LevelAdsTest : public testsupport::GameFixture {
protected:
    DesktopHost& desktop = *DesktopHost::Shared();

    struct Snapshot {
        double time;
        float counted;
        std::vector<Vec3> enemies;  // bombers and their bombs, in scene order
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot Take() {
        Snapshot s{world.Timing().time, Get<GameController>("GameController")->curentTime, {}};
        for (const char* tag : {"Enemy", "EnemyBomb"})
            for (GameObject* o : world.FindGameObjectsWithTag(tag))
                s.enemies.push_back(o->transform->Position());
        return s;
    }

    Joystick* Stick(const char* name) {
        return Get<Joystick>(std::string("joyStickController/") + name);
    }
    // A finger (pointer `id`) on the stick's base, then dragged a whole radius
    // along `dir`.
    void Hold(const char* name, int id, Vec2 dir) {
        Joystick* s = Stick(name);
        ASSERT_TRUE(s && s->IsUsable());
        const Rect base = s->background->GetScreenRect();
        InputFeed::PointerDown(id, base.Center());
        Frames(1);
        InputFeed::PointerMove(id, base.Center() + dir * (base.width * 0.5f));
        Frames(1);
    }
    void Lift(const char* name, int id) {
        Joystick* s = Stick(name);
        const Rect base = s->background->GetScreenRect();
        InputFeed::PointerUp(id, base.Center());
    }
};

// Bombers, bombs, the level's clock and the counted seconds stand still under
// an interstitial, a rewarded video, a full-screen video and a splash; the
// ad's own "onAdShow" still reaches the ad manager. Closed, the level goes on.
TEST_F(LevelAdsTest, TheWorldStandsStillUnderAFullScreenAd) {
    testsupport::DesktopAdsScope live(Ads::Live);
    const struct {
        AdsMgr::AdsType type;
        int param;
    } ads[] = {{AdsMgr::AdsType::ShowNativeInterstitialAd, 1},
               {AdsMgr::AdsType::ShowReward, 101},
               {AdsMgr::AdsType::ShowFullScreenVideo, 1001},
               {AdsMgr::AdsType::ShowSplashAd, 0}};
    for (const auto& ad : ads) {
        SCOPED_TRACE(ad.param);
        Load("Scene_1");
        Seconds(4);
        ASSERT_TRUE(AdsMgr::ins);
        ASSERT_FALSE(world.FindGameObjectsWithTag("Enemy").empty()) << "bombers in the sky";
        AdsMgr::ins->RequestAds(ad.type, ad.param);
        ASSERT_TRUE(desktop.Modal());
        log.Clear();
        const Snapshot before = Take();
        Seconds(2);  // less than a video's or the splash's own length
        EXPECT_TRUE(desktop.Modal());
        EXPECT_EQ(Take(), before) << "nothing moved under the ad";
        EXPECT_TRUE(log.Contains("Torvik_onAdShow:")) << "the host's message arrived";
        EXPECT_TRUE(desktop.CloseAd());
        Seconds(1);
        EXPECT_GT(world.Timing().time, before.time + 0.9);
        EXPECT_NE(Take().enemies, before.enemies) << "the level goes on";
    }
}

// A finger held on a stick and lifted while a full-screen ad covers the
// screen: once the ad is gone the stick reads nothing. The left stick through
// the tank's death, its interstitial and the revive; the right one through an
// interstitial in the middle of the fight.
TEST_F(LevelAdsTest, AStickLetsGoOfAFingerLiftedUnderTheAd) {
    testsupport::DesktopAdsScope live(Ads::Live);
    Load("Scene_1");
    world.Find("Spawner")->SetActive(false);
    Frames(2);
    Hold("LeftStick", 1, {1, 0});
    ASSERT_NEAR(Stick("LeftStick")->Horizontal(), 1, 1e-3);
    PlayerController::Instance->Hurt(1000);
    Frames(2);
    ASSERT_EQ(desktop.GetScreenAd().kind, DesktopHost::AdKind::Interstitial);
    Lift("LeftStick", 1);
    Frames(3);
    EXPECT_TRUE(desktop.CloseAd());
    Frames(3);
    ASSERT_TRUE(Click(kRevive));
    Frames(2);
    ASSERT_EQ(desktop.GetScreenAd().kind, DesktopHost::AdKind::Reward);
    EXPECT_TRUE(desktop.FinishAd());
    Frames(2);
    ASSERT_TRUE(PlayerController::Instance->gameObject->ActiveInHierarchy()) << "revived";
    EXPECT_EQ(Stick("LeftStick")->input, (Vec2{0, 0}));
    const float x = PlayerController::Instance->transform->Position().x;
    Seconds(1);
    EXPECT_FLOAT_EQ(PlayerController::Instance->transform->Position().x, x) << "the tank stays put";

    Hold("RightStick", 2, {0, 1});
    ASSERT_NEAR(Stick("RightStick")->Vertical(), 1, 1e-3);
    AdsMgr::ins->RequestNativeInterstitialAd(nullptr);
    Frames(1);
    ASSERT_TRUE(desktop.Modal());
    Lift("RightStick", 2);
    Frames(3);
    EXPECT_TRUE(desktop.CloseAd());
    Frames(2);
    EXPECT_EQ(Stick("RightStick")->input, (Vec2{0, 0}));
}

// On a quiet desktop the tank's death shows no ad, and "复活" brings the tank
// back at once, with a short toast saying the video was skipped.
TEST_F(LevelAdsTest, AQuietDesktopRevivesAtOnce) {
    testsupport::DesktopAdsScope asShipped(DesktopHost::Settings{}.ads);
    Load("Scene_1");
    Frames(2);
    PlayerController::Instance->Hurt(1000);
    Frames(2);
    EXPECT_FALSE(desktop.Modal());
    EXPECT_FALSE(desktop.GetPatch().shown || desktop.GetBanner().shown);
    ASSERT_TRUE(Click(kRevive));
    Frames(2);
    EXPECT_TRUE(PlayerController::Instance->gameObject->ActiveInHierarchy());
    EXPECT_FALSE(At("GameController/HUD/ResultPanel")->ActiveSelf());
    EXPECT_EQ(desktop.CurrentToast(), DesktopHost::kQuietRewardToast);
}

}  // namespace
