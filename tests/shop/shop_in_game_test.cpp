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

// ---------------------------------------------------------------- the livery

const std::vector<std::string> kSkins = {"Default",  "DJ",          "Lee",
                                         "Police",   "FireFighter", "FootballPlayer",
                                         "Gardener", "Nurse",       "Worker"};

std::string CellOf(const std::string& skin) {
    for (std::size_t i = 0; i < kSkins.size(); ++i)
        if (kSkins[i] == skin) return "Shop/Canvas/Skins/Cell" + std::to_string(i + 1);
    return "<no cell for " + skin + ">";
}

// The art the tank's body, turret and barrel show for a skin.
std::vector<std::string> ArtOf(const std::string& skin) {
    if (skin == "Default") return {"tank_body", "tank_turret", "tank_barrel"};
    return {"players/" + skin + "_body", "players/" + skin + "_turret",
            "players/" + skin + "_barrel"};
}

class TankLiveryTest : public ShopInGame {
protected:
    std::vector<std::string> Art() {
        return {SpriteAt(kBody), SpriteAt(kTurret), SpriteAt(kBarrel)};
    }
    std::vector<Vec2> Sizes() { return {SizeAt(kBody), SizeAt(kTurret), SizeAt(kBarrel)}; }
    // Every field of every component of the tank, but the art of its three dressed parts: what
    // the tank is besides its look.
    Json Build() {
        Json out = Json::object();
        std::function<void(Transform*)> walk = [&](Transform* t) {
            const std::string path = t->Path();
            const bool dressed = path == kBody || path == kTurret || path == kBarrel;
            const auto& components = t->gameObject->Components();
            for (std::size_t i = 0; i < components.size(); ++i) {
                const Component& c = *components[i];
                const ComponentInfo* info = ComponentRegistry::Get().Find(typeid(c));
                if (!info || info->name == "TankLivery") continue;
                for (const FieldInfo& f : info->fields) {
                    if (dressed && info->name == "SpriteRenderer" &&
                        (f.name == "sprite" || f.name == "size"))
                        continue;
                    if (auto v = WriteField(c, f.name))
                        out[path + ": " + std::to_string(i) + " " + info->name + "." + f.name] = *v;
                }
            }
            for (Transform* child : t->Children()) walk(child);
        };
        walk(At("Player")->transform);
        return out;
    }
};

// Three liveries bought in the shop and the default one, each selected by a
// click on its cell: Scene_1's tank wears the skin's art, at the size of the
// tank's own parts, and is otherwise the level's tank.
TEST_F(TankLiveryTest, TheTankWearsTheLiverySelectedInTheShop) {
    Load("Scene_1");
    const std::vector<Vec2> ownSizes = Sizes();
    const Json ownBuild = Build();
    ASSERT_FALSE(ownBuild.empty());

    Enter("Shop");
    for (int i = 0; i < 9; ++i) ASSERT_TRUE(Click("Shop/Canvas/CoinButton"));
    std::vector<std::string> skins;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Click("Shop/Canvas/UnlockButton"));
        skins.push_back(ShopManager::Instance()->CurrentSkin());
    }
    skins.push_back("Default");
    for (const std::string& skin : skins) {
        SCOPED_TRACE(skin);
        Enter("Shop");
        ASSERT_TRUE(Click(CellOf(skin)));
        ASSERT_EQ(ShopManager::Instance()->CurrentSkin(), skin);
        Load("Scene_1");
        EXPECT_EQ(Art(), ArtOf(skin));
        EXPECT_EQ(Sizes(), ownSizes) << "the liveries' art is the size of the tank's own";
        EXPECT_EQ(Build(), ownBuild);
    }
}

// A player who never opened the shop has the army green tank, and nothing is
// saved for it.
TEST_F(TankLiveryTest, WithoutAShopRecordTheTankKeepsItsOwnLook) {
    Load("Scene_1");
    EXPECT_EQ(Art(), ArtOf("Default"));
    EXPECT_FALSE(PrefsStore::HasKey(ShopManager::SAVE_NAME));
    EXPECT_FALSE(ShopManager::Existing());
}

// A record that selects a skin the shop does not own, or one without a
// model, leaves the tank in its own look, with a line that says why.
TEST_F(TankLiveryTest, ASkinThatCannotBeWornLeavesTheOwnLook) {
    struct Case {
        const char* owned;
        const char* selected;
        const char* line;
        LogLevel level;
    } cases[] = {
        {R"("Default")", "Nurse", "the selected skin \"Nurse\" is not owned", LogLevel::Warning},
        {R"("Default","Ghost")", "Ghost", "template \"Players/Ghost\" not loaded", LogLevel::Error},
        {R"("Default","../Boss")", "../Boss", "not a valid asset path", LogLevel::Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        // A new run, as the shop's record is read once per run.
        World run;
        Select(c.owned, c.selected);
        ASSERT_TRUE(run.LoadSceneNow("Scene_1"));
        auto sprite = [&](const char* path) {
            return run.FindByPath(path)->GetComponent<SpriteRenderer>()->sprite.Path();
        };
        EXPECT_EQ(sprite(kBody), "tank_body");
        EXPECT_EQ(sprite(kTurret), "tank_turret");
        EXPECT_TRUE(log.Contains(c.line, c.level));
    }
}

// ---------------------------------------------------------- the profile level

// Made, the profile catches up with the saved "level": the highest unlocked
// level, at most the last level there is; a higher profile level stays, and a
// rise is saved at once.
TEST_F(ShopInGame, TheProfileIsMadeAtTheUnlockedLevel) {
    struct Case {
        int saved;    // "level"; 0: absent
        int profile;  // the profile level of "user.dat"; 0: no record
        int level;    // the profile level once made
        bool written;
    } cases[] = {
        {0, 0, 1, false}, {1, 0, 1, false},  {5, 0, 5, true},    {5, 3, 5, true},
        {5, 9, 9, false}, {21, 0, 20, true}, {999, 4, 20, true}, {-3, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.saved << ", profile " << c.profile);
        World run;
        PrefsStore::DeleteAll();
        if (c.saved) PrefsStore::SetInt("level", c.saved);
        if (c.profile) {
            UserData rec;
            rec.level = c.profile;
            PrefsStore::SetString("user.dat", JsonRecord::Write(rec));
        }
        ASSERT_TRUE(Profile::Instance());
        EXPECT_EQ(Profile::Instance()->Level(), c.level);
        EXPECT_EQ(SavedProfileLevel(), c.written ? c.level : c.profile);
        EXPECT_FALSE(Profile::Instance()->needSave);
    }
}

// A win of the highest unlocked level raises the profile with it, saved
// before the next frame; a loss or a win of an earlier level does not.
TEST_F(ShopInGame, AWinThatUnlocksALevelRaisesTheProfile) {
    struct Case {
        const char* scene;
        int saved;  // "level" before
        bool win;
        int profile;  // after
    } cases[] = {
        {"Scene_1", 1, true, 2}, {"Scene_1", 1, false, 1},   {"Scene_3", 3, true, 4},
        {"Scene_2", 3, true, 3}, {"Scene_20", 20, true, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scene << " at level " << c.saved);
        World run;
        PrefsStore::DeleteAll();
        PrefsStore::SetInt("level", c.saved);
        ASSERT_EQ(Profile::Instance()->Level(), c.saved);
        ASSERT_TRUE(run.LoadSceneNow(c.scene));
        run.FindByPath("GameController")->GetComponent<GameController>()->EndGame(c.win);
        EXPECT_EQ(Profile::Instance()->Level(), c.profile);
        EXPECT_EQ(SavedProfileLevel(), c.profile > 1 ? c.profile : 0) << "saved before any frame";
    }
}

// With no profile made yet (a level opened directly), the win saves only
// "level"; the profile takes it up as soon as it is made.
TEST_F(ShopInGame, AProfileMadeAfterTheWinTakesItUp) {
    Enter("Scene_1");
    Get<GameController>("GameController")->EndGame(true);
    EXPECT_EQ(PrefsStore::GetInt("level"), 2);
    EXPECT_FALSE(Profile::Existing());
    EXPECT_FALSE(PrefsStore::HasKey("user.dat"));
    ASSERT_TRUE(Click(kNext));
    ASSERT_TRUE(Reach("Garage"));
    ASSERT_TRUE(Profile::Existing()) << "the rating prompt asks for it";
    EXPECT_EQ(Profile::Instance()->Level(), 2);
    EXPECT_EQ(SavedProfileLevel(), 2);
}

// From a fresh data folder: the start screen, the garage, and level after
// level won and back to the garage. The profile level rises with every win,
// the rating prompt comes in the garage once it reaches 8 (after the seventh
// win) and no more after the eighth.
TEST_F(ShopInGame, WinsRaiseTheProfileToTheRatingPrompt) {
    Enter("MainMenu");
    ASSERT_TRUE(Click("MainMenu/Canvas/StartButton"));
    Seconds(4.5f);
    ASSERT_EQ(world.ActiveSceneName(), "Garage");
    EXPECT_FALSE(At(kPrompt)->ActiveSelf());
    for (int won = 1; won <= 8; ++won) {
        SCOPED_TRACE(testing::Message() << "win " << won);
        ASSERT_TRUE(Click("Garage/Canvas/GoButton"));
        if (won > 1) {
            ASSERT_TRUE(Reach("Level"));
            Frames(1);
            ASSERT_TRUE(Click("LevelManager/Canvas/List/Content/Level" + std::to_string(won)));
        }
        ASSERT_TRUE(Reach("Scene_" + std::to_string(won)));
        Frames(1);
        WinAndGoBack();
        Frames(1);
        EXPECT_EQ(PrefsStore::GetInt("level"), won + 1);
        EXPECT_EQ(Profile::Instance()->Level(), won + 1);
        EXPECT_EQ(SavedProfileLevel(), won + 1);
        EXPECT_EQ(At(kPrompt)->ActiveSelf(), won + 1 == 8);
    }
}

}  // namespace shop_in_game_test
