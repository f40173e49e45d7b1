// The shop screen in the shipped "Shop" scene and in small screens of its
// own: the looks of the cells, the preview, the unlock button and the entry
// button's notice as coins come and go; selection and its survival across a
// restart; the random unlock; names that are not skins, models without a
// cell, and a screen enabled twice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/game_fixture.h"
#include "platform/animation.h"
#include "platform/random.h"
#include "shop/profile.h"
#include "shop/shop_manager.h"
#include "shop/shop_scene.h"

namespace shop_scene_test {

const std::vector<std::string> kSkins = {"Default",  "DJ",          "Lee",
                                         "Police",   "FireFighter", "FootballPlayer",
                                         "Gardener", "Nurse",       "Worker"};
constexpr const char* kCells = "Shop/Canvas/Skins/Cell";

// What a cell shows: owned (O) or locked (L), and * when selected.
std::string Look(World& w, const std::string& cell) {
    auto shown = [&](const char* child) {
        GameObject* o = w.FindByPath(cell + "/" + child);
        return o && o->ActiveSelf();
    };
    std::string s = shown("Owned") ? "O" : "";
    if (shown("Locked")) s += "L";
    if (shown("Selected")) s += "*";
    return s;
}

// The visible preview models, in child order.
std::vector<std::string> Shown(World& w, const std::string& holder = "Preview") {
    std::vector<std::string> out;
    for (Transform* c : w.FindByPath(holder)->transform->Children())
        if (c->gameObject->ActiveSelf()) out.push_back(c->gameObject->name);
    return out;
}

class ShopSceneTest : public testsupport::GameFixture {
protected:
    void Open() {
        Load("Shop");
        Frames(1);
    }
    std::string Cell(const std::string& skin) {
        for (std::size_t i = 0; i < kSkins.size(); ++i)
            if (kSkins[i] == skin) return kCells + std::to_string(i + 1);
        return "<no cell for " + skin + ">";
    }
    // Every cell's look, in order.
    std::vector<std::string> Looks() {
        std::vector<std::string> out;
        for (std::size_t i = 1; i <= kSkins.size(); ++i)
            out.push_back(Look(world, kCells + std::to_string(i)));
        return out;
    }
    bool UnlockInteractable() { return Get<Button>("Shop/Canvas/UnlockButton")->IsInteractable(); }
    bool NoticeOn() { return Get<Animator>("HUD/Canvas/ShopButton")->Enabled(); }
    static int Coins() { return Profile::Instance()->Coins(); }
};

TEST_F(ShopSceneTest, FirstOpeningShowsTheDefaultSkinOwnedAndSelected) {
    Open();
    std::vector<std::string> expected(kSkins.size(), "L");
    expected[0] = "O*";
    EXPECT_EQ(Looks(), expected);
    EXPECT_EQ(Shown(world), std::vector<std::string>{"Default"});
    for (std::size_t i = 0; i < kSkins.size(); ++i)
        EXPECT_EQ(Get<ShopItemView>(kCells + std::to_string(i + 1))->Id(), kSkins[i])
            << "paired by position";
    EXPECT_TRUE(Get<Image>(Cell("Nurse") + "/Icon")->sprite) << "the icon Sprites/Nurse";
    EXPECT_EQ(LabelAt("Shop/Canvas/UnlockButton/Price"), "1500");
    EXPECT_EQ(LabelAt("HUD/Canvas/Coins/Text"), "0");
    EXPECT_FALSE(UnlockInteractable());
    EXPECT_FALSE(NoticeOn());
    for (const auto& l : log.Lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

// Coins one short of the price, whether they were there before the screen
// opened or arrive while it is open; one GetCoin of 500 then covers it.
TEST_F(ShopSceneTest, OneCoinShortThenOneGetCoin) {
    for (bool beforeOpening : {true, false}) {
        SCOPED_TRACE(beforeOpening ? "coins before opening" : "coins while open");
        World run;
        if (beforeOpening) Profile::Instance()->SetCoins(1499);
        ASSERT_TRUE(run.LoadSceneNow("Shop"));
        if (!beforeOpening) Profile::Instance()->SetCoins(1499);
        HeadlessDriver(run).Run(1);
        auto* unlock = run.FindByPath("Shop/Canvas/UnlockButton")->GetComponent<Button>();
        auto* notice = run.FindByPath("HUD/Canvas/ShopButton")->GetComponent<Animator>();
        EXPECT_FALSE(unlock->IsInteractable());
        EXPECT_FALSE(notice->Enabled());
        EXPECT_EQ(run.FindByPath("HUD/Canvas/Coins/Text")->GetComponent<Text>()->text, "1499");
        ASSERT_TRUE(run.FindByPath("Shop/Canvas/CoinButton")->GetComponent<Button>()->Click());
        EXPECT_EQ(Profile::Instance()->Coins(), 1999);
        EXPECT_TRUE(unlock->IsInteractable());
        EXPECT_TRUE(notice->Enabled());
        EXPECT_EQ(run.FindByPath("HUD/Canvas/Coins/Text")->GetComponent<Text>()->text, "1999");
    }
}

TEST_F(ShopSceneTest, RandomUnlockWithExactlyThePriceLeavesNoCoins) {
    Random::InitState(7);
    Open();
    Profile::Instance()->SetCoins(1500);
    ASSERT_TRUE(Click("Shop/Canvas/UnlockButton"));
    EXPECT_EQ(Coins(), 0);
    const std::string pick = ShopManager::Instance()->CurrentSkin();
    ASSERT_NE(pick, "Default");
    EXPECT_EQ(Profile::Instance()->CurrentSkin(), *ParsePlayerSkin(pick));
    EXPECT_EQ(Look(world, Cell(pick)), "O*");
    EXPECT_EQ(Look(world, Cell("Default")), "O");
    EXPECT_EQ(Shown(world), std::vector<std::string>{pick});
    EXPECT_FALSE(UnlockInteractable());
    EXPECT_FALSE(NoticeOn());
    EXPECT_EQ(LabelAt("HUD/Canvas/Coins/Text"), "0");
    EXPECT_FALSE(Click("Shop/Canvas/UnlockButton")) << "too few coins";
    Frames(1);
    EXPECT_EQ(ShopManager::Instance()->data.owned, (std::vector<std::string>{"Default", pick}));
}

TEST_F(ShopSceneTest, EverythingOwnedTakesNoCoins) {
    PrefsStore::SetString("shop_save",
                          R"({"owned":["Default","DJ","Lee","Police","FireFighter",)"
                          R"("FootballPlayer","Gardener","Nurse","Worker"],"currentSkin":"Lee"})");
    Open();
    Profile::Instance()->SetCoins(5000);
    ASSERT_TRUE(Click("Shop/Canvas/UnlockButton"));
    EXPECT_EQ(Coins(), 5000);
    EXPECT_EQ(ShopManager::Instance()->CurrentSkin(), "Lee");
    EXPECT_EQ(Shown(world), std::vector<std::string>{"Lee"});
}

TEST_F(ShopSceneTest, ALockedCellIgnoresClicksAnOwnedOneIsSelectedAndSurvivesARestart) {
    const std::string stored = R"({"owned":["Default","Nurse"],"currentSkin":"Default"})";
    PrefsStore::SetString("shop_save", stored);
    Open();
    ASSERT_TRUE(Click(Cell("DJ")));
    EXPECT_EQ(PrefsStore::GetString("shop_save"), stored);
    EXPECT_EQ(Look(world, Cell("Default")), "O*");
    EXPECT_EQ(Look(world, Cell("DJ")), "L");
    EXPECT_EQ(Shown(world), std::vector<std::string>{"Default"});

    ASSERT_TRUE(Click(Cell("Nurse")));
    EXPECT_EQ(Look(world, Cell("Nurse")), "O*");
    EXPECT_EQ(Look(world, Cell("Default")), "O");
    EXPECT_EQ(Shown(world), std::vector<std::string>{"Nurse"});
    EXPECT_EQ(Profile::Instance()->CurrentSkin(), PlayerSkin::Nurse);
    EXPECT_EQ(PrefsStore::GetString("shop_save"),
              R"({"owned":["Default","Nurse"],"currentSkin":"Nurse"})");

    World restart;
    ASSERT_TRUE(restart.LoadSceneNow("Shop"));
    HeadlessDriver(restart).Run(1);
    EXPECT_EQ(Look(restart, Cell("Nurse")), "O*");
    EXPECT_EQ(Look(restart, Cell("Default")), "O");
    EXPECT_EQ(Shown(restart), std::vector<std::string>{"Nurse"});
}

// A screen of two cells and four models: "Robot" is no PlayerSkin, "Nurse"
// has no cell, and a second "Robot" is one name too many.
const char* kSmallShop = R"({"objects":[
  {"name":"Screen","components":[{"type":"ShopScene","previewTransform":"Holder"}],"children":[
    {"name":"A","components":[{"type":"ShopItemView","ownedObject":"Screen/A/Owned","lockedObject":"Screen/A/Locked",
      "selectedObject":"Screen/A/Selected"}],"children":[{"name":"Owned"},{"name":"Locked"},{"name":"Selected"}]},
    {"name":"B","components":[{"type":"ShopItemView","ownedObject":"Screen/B/Owned","lockedObject":"Screen/B/Locked",
      "selectedObject":"Screen/B/Selected"}],"children":[{"name":"Owned"},{"name":"Locked"},{"name":"Selected"}]}]},
  {"name":"Holder","children":[{"name":"Default"},{"name":"Robot"},{"name":"Nurse"},{"name":"Robot"}]}]})";

TEST_F(ShopSceneTest, NamesThatAreNoSkinsModelsWithoutACellAndASecondEnabling) {
    LoadText(kSmallShop);
    Frames(1);
    auto* screen = Get<ShopScene>("Screen");
    EXPECT_TRUE(log.Contains("a second preview model named \"Robot\"", LogLevel::Warning));
    EXPECT_EQ(screen->previewModels.size(), 3u);
    EXPECT_EQ(Shown(world, "Holder"), std::vector<std::string>{"Default"});

    // A name that is not a PlayerSkin is owned and selected in the shop; the profile selects
    // Default.
    Profile::Instance()->SetCurrentSkin(PlayerSkin::Police);
    Get<ShopItemView>("Screen/B")->Unlock();
    EXPECT_EQ(ShopManager::Instance()->CurrentSkin(), "Robot");
    EXPECT_EQ(Profile::Instance()->CurrentSkin(), PlayerSkin::Default);
    EXPECT_EQ(Look(world, "Screen/B"), "O*");
    EXPECT_EQ(Shown(world, "Holder"), std::vector<std::string>{"Robot"});

    // Only "Nurse" is left, and no cell shows it: no coins go, nothing is unlocked.
    Profile::Instance()->SetCoins(1500);
    screen->UnlockRandom();
    EXPECT_EQ(Profile::Instance()->Coins(), 1500);
    EXPECT_FALSE(ShopManager::Instance()->Owned("Nurse"));

    // Enabled again: one entry per name, one cell each, the selection shown.
    At("Screen")->SetActive(false);
    At("Screen")->SetActive(true);
    EXPECT_EQ(screen->previewModels.size(), 3u);
    EXPECT_EQ(screen->itemViews.size(), 2u);
    EXPECT_EQ(Shown(world, "Holder"), std::vector<std::string>{"Robot"});
    Profile::Instance()->SetCoins(1);
    ASSERT_EQ(EventManager::Instance()->Listeners[GameEvent::OnCoinChange].size(), 1u)
        << "subscribed once, as it was unsubscribed when disabled";
}

// The selected cell's "使用中" tag is clear of the skin's picture, and of the
// other cells; every cell's picture is inside its card.
TEST_F(ShopSceneTest, TheInUseTagLeavesThePictureClear) {
    Open();
    auto rect = [&](const std::string& path) { return Get<RectTransform>(path)->GetScreenRect(); };
    auto overlap = [](const Rect& a, const Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
               b.y < a.y + a.height;
    };
    for (std::size_t i = 1; i <= kSkins.size(); ++i) {
        const std::string cell = kCells + std::to_string(i);
        SCOPED_TRACE(cell);
        const Rect tag = rect(cell + "/Selected/Tag");
        const Rect icon = rect(cell + "/Icon");
        EXPECT_FALSE(overlap(tag, icon));
        const Rect card = rect(cell);
        EXPECT_TRUE(card.Contains(icon.Min()) && card.Contains(icon.Max()));
        for (std::size_t j = 1; j <= kSkins.size(); ++j) {
            if (j == i) continue;
            EXPECT_FALSE(overlap(tag, rect(kCells + std::to_string(j)))) << "cell " << j;
        }
    }
}

}  // namespace shop_scene_test
