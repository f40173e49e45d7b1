// The skin shop joined to the tank game, on the shipped scenes: the garage's
// way into the shop and the shop's ways back, the livery a level's tank
// wears, and the profile level that follows the unlocked levels up to the
// rating prompt in the garage.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ads/ads_mgr.h"
#include "match/game_controller.h"
#include "platform/animation.h"
#include "platform/field_json.h"
#include "platform/json.h"
#include "platform/physics.h"
#include "shop/profile.h"
#include "shop/shop_manager.h"
#include "shop/user_data.h"
#include "support/game_fixture.h"

namespace shop_in_game_test {

constexpr const char* kShopButton = "Garage/Canvas/ShopButton";
constexpr const char* kPrompt = "Garage/Canvas/RatePrompt/Content";
constexpr const char* kNext = "GameController/HUD/ResultPanel/Box/NextButton";
constexpr const char* kBody = "Player/Tank-Body";
constexpr const char* kTurret = "Player/Tank-Body/Turret";
constexpr const char* kBarrel = "Player/Tank-Body/Turret/Barrel";

class ShopInGame : public testsupport::GameFixture {
protected:
    // Loads a shipped scene with the ad manager in test mode.
    void Enter(const std::string& scene) {
        Load(scene);
        if (AdsMgr::ins) AdsMgr::ins->isEditor = true;
        Frames(1);
    }
    // Runs frames until the scene is loaded, at most one second.
    bool Reach(const std::string& scene) {
        for (int i = 0; i < kFps && world.ActiveSceneName() != scene; ++i) Frames(1);
        return world.ActiveSceneName() == scene;
    }
    std::string SpriteAt(const std::string& path) {
        auto* r = Get<SpriteRenderer>(path);
        return r ? r->sprite.Path() : "<no sprite renderer at " + path + ">";
    }
    Vec2 SizeAt(const std::string& path) { return Get<SpriteRenderer>(path)->size; }
    // The saved "shop_save" with these skins owned and `selected` selected.
    static void Select(const std::string& owned, const std::string& selected) {
        PrefsStore::SetString(ShopManager::SAVE_NAME,
                              R"({"owned":[)" + owned + R"(],"currentSkin":")" + selected + "\"}");
    }
    // The profile level as the saved record has it (0 when there is none).
    static int SavedProfileLevel() {
        if (!PrefsStore::HasKey("user.dat")) return 0;
        const auto rec = JsonRecord::Read<UserData>(PrefsStore::GetString("user.dat"));
        return rec ? rec->level : -1;
    }
    // Wins the level on screen and goes back to the garage through its result panel.
    void WinAndGoBack() {
        GameController* gc = Get<GameController>("GameController");
        ASSERT_TRUE(gc);
        gc->EndGame(true);
        ASSERT_TRUE(Click(kNext));
        ASSERT_TRUE(Reach("Garage"));
    }
};

// ---------------------------------------------------------------- the way in

// The garage's shop button opens the shop; from there the shop's back button
// and the back key lead back to the garage. Opened any other way, the shop
// goes back to the start screen as before.
TEST_F(ShopInGame, TheShopLeadsBackToWhereItWasOpenedFrom) {
    struct Case {
        const char* from;  // "Garage": through its shop button; otherwise loaded after this scene
        bool backKey;      // the back key, else the shop's back button
        const char* after;
    } cases[] = {
        {"Garage", false, "Garage"},     {"Garage", true, "Garage"},
        {"MainMenu", false, "MainMenu"}, {"MainMenu", true, "MainMenu"},
        {"Scene_1", true, "MainMenu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << (c.backKey ? ", back key" : ", back button"));
        Enter(c.from);
        if (std::string(c.from) == "Garage") {
            ASSERT_TRUE(Click(kShopButton));
        } else {
            world.LoadScene("Shop");
        }
        ASSERT_TRUE(Reach("Shop"));
        Frames(1);
        if (c.backKey) {
            PressBack();
        } else {
            ASSERT_TRUE(Click("HUD/Canvas/BackButton"));
        }
        EXPECT_TRUE(Reach(c.after));
    }
}

// The garage's shop button carries the shop's notice: it runs while the
// coins cover a random unlock and follows every coin change.
TEST_F(ShopInGame, TheGaragesShopButtonShowsTheNoticeWhileAnUnlockIsAffordable) {
    Profile::Instance()->SetCoins(ShopManager::UNLOCK_RANDOM_PRICE - 1);
    Enter("Garage");
    auto* notice = Get<Animator>(kShopButton);
    ASSERT_TRUE(notice);
    EXPECT_FALSE(notice->Enabled());
    Profile::Instance()->SetCoins(ShopManager::UNLOCK_RANDOM_PRICE);
    EXPECT_TRUE(notice->Enabled());
    Seconds(1);
    EXPECT_GT(At(std::string(kShopButton) + "/Notice")->transform->localScale.x, 0.5f);
    Profile::Instance()->SetCoins(0);
    EXPECT_FALSE(notice->Enabled());
}

}  // namespace shop_in_game_test
