// The player profile: its record "user.dat" (keys in order, skins as
// numbers), a fresh record for a missing one, a damaged one mended and kept
// aside, the coin event,
// and saving once per frame, on pause and on quit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/json.h"
#include "platform/log.h"
#include "platform/world.h"
#include "shop/event_manager.h"
#include "shop/profile.h"
#include "support/game_fixture.h"

namespace {

class CoinCounter : public Component {
public:
    int posts = 0;
    void OnEvent(GameEvent e, Component* sender, const std::any&) {
        if (e == GameEvent::OnCoinChange && dynamic_cast<Profile*>(sender)) ++posts;
    }
};

class ProfileTest : public testsupport::GameFixture {
protected:
    std::string Saved() { return PrefsStore::GetString("user.dat"); }
};

TEST_F(ProfileTest, FirstStartIsAFreshRecordSavedOnlyAfterAChange) {
    Profile* p = Profile::Instance();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Coins(), 0);
    EXPECT_EQ(p->Level(), 1);
    EXPECT_EQ(p->CurrentSkin(), PlayerSkin::Default);
    EXPECT_TRUE(p->data.ownedSkins.empty());
    EXPECT_TRUE(p->FirstOpen());
    EXPECT_TRUE(p->Initialized);
    EXPECT_TRUE(log.Contains("Init game data!", LogLevel::Warning));
    Frames(3);
    EXPECT_FALSE(PrefsStore::HasKey("user.dat"));
    p->UnlockSkin(PlayerSkin::Nurse);
    p->SetLevel(3);
    Frames(1);
    EXPECT_EQ(
        Saved(),
        R"({"vip":false,"firstOpen":true,"rateShowed":false,"coins":0,"level":3,)"
        R"("currentSkin":7,"ownedSkins":[7],"skinProgress":0.0,"unlockSkinIndex":0,"keyAmount":0})");
}

// Three coin changes in one frame: three posts at once, one write at the
// next frame's check and none after it.
TEST_F(ProfileTest, ThreeCoinChangesPostThreeTimesAndWriteOnce) {
    Profile* p = Profile::Instance();
    auto* counter = world.CreateObject("Counter")->AddComponent<CoinCounter>();
    EventManager::Instance()->AddListener(GameEvent::OnCoinChange,
                                          {counter, &CoinCounter::OnEvent});
    p->SetCoins(10);
    p->SetCoins(20);
    p->SetCoins(30);
    EXPECT_EQ(counter->posts, 3);
    EXPECT_TRUE(p->needSave);
    EXPECT_FALSE(PrefsStore::HasKey("user.dat"));
    Frames(1);
    EXPECT_FALSE(p->needSave);
    auto rec = JsonRecord::Read<UserData>(Saved());
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->coins, 30);
    PrefsStore::SetString("user.dat", "marker");
    Frames(2);
    EXPECT_EQ(Saved(), "marker") << "no second write without a change";
}

TEST_F(ProfileTest, SavesOnPauseAndOnQuitWithFirstOpenCleared) {
    Profile* p = Profile::Instance();
    world.NotifyApplicationPause(true);
    ASSERT_TRUE(PrefsStore::HasKey("user.dat"));
    EXPECT_TRUE(JsonRecord::Read<UserData>(Saved())->firstOpen);
    p->data.coins = 5;  // a change the per-frame check has not seen
    world.NotifyApplicationQuit();
    auto rec = JsonRecord::Read<UserData>(Saved());
    ASSERT_TRUE(rec);
    EXPECT_FALSE(rec->firstOpen);
    EXPECT_EQ(rec->coins, 5);
}

// A saved record is read back, in a later run, as it was written.
TEST_F(ProfileTest, ASavedRecordReadsBackEqual) {
    PrefsStore::SetString("user.dat",
                          R"({"vip":true,"firstOpen":false,"rateShowed":true,"coins":120,)"
                          R"("level":8,"currentSkin":4,"ownedSkins":[1,4],"skinProgress":0.5,)"
                          R"("unlockSkinIndex":2,"keyAmount":3})");
    Profile* p = Profile::Instance();
    EXPECT_FALSE(log.Contains("Init game data!"));
    EXPECT_TRUE(p->VIP());
    EXPECT_EQ(p->Coins(), 120);
    EXPECT_EQ(p->Level(), 8);
    EXPECT_EQ(p->CurrentSkin(), PlayerSkin::FireFighter);
    EXPECT_TRUE(p->OwnedSkin(PlayerSkin::DJ));
    EXPECT_FALSE(p->OwnedSkin(PlayerSkin::Lee));
    EXPECT_FLOAT_EQ(p->SkinProgress(), 0.5f);
    EXPECT_EQ(p->UnlockSkinIndex(), 2);
    EXPECT_EQ(p->KeyAmount(), 3);
}

// A damaged record keeps every field that reads; the others start from
// their defaults, one warning names them, the damaged text is kept beside
// the store, and the mended record is saved at the next frame. A record that
// does not read at all starts fresh, with a warning, kept the same way.
TEST_F(ProfileTest, ADamagedRecordKeepsWhatReads) {
    using S = PlayerSkin;
    struct Case {
        std::string text;
        std::int32_t coins, level;
        PlayerSkin current;
        std::vector<PlayerSkin> owned;
        std::string warning;
    };
    const std::string huge = "{\"coins\":1,\"pad\":\"" + std::string(1500000, 'x') + "\"}";
    const std::string unreadable = R"(Profile: "user.dat" is unreadable)";
    const std::vector<Case> cases = {
        {R"({"coins":2500,"level":"seven"})",
         2500,
         1,
         S::Default,
         {},
         R"(Profile: "user.dat": level does not read and starts from its default; every other )"
         "field is kept (the damaged text is kept as "},
        {R"({"coins":2500,"ownedSkins":"Nurse","currentSkin":7})",
         2500,
         1,
         S::Nurse,
         {},
         "ownedSkins does not read"},
        {R"({"coins":7,"ownedSkins":[1,"x",7,42,null]})",
         7,
         1,
         S::Default,
         {S::DJ, S::Nurse},
         "ownedSkins[1], ownedSkins[4], ownedSkins (skin 42) do not read"},
        {R"({"level":1e99,"keyAmount":4})", 0, 1, S::Default, {}, "level does not read"},
        {R"({"currentSkin":99,"coins":3,"level":6})",
         3,
         6,
         S::Default,
         {},
         "currentSkin (skin 99) does not read"},
        {R"({"vip":"yes","coins":"many","level":2})",
         0,
         2,
         S::Default,
         {},
         "vip, coins do not read and start from their defaults"},
        {"not json", 0, 1, S::Default, {}, unreadable + " (not valid JSON: parse error"},
        {"", 0, 1, S::Default, {}, unreadable},
        {"null", 0, 1, S::Default, {}, unreadable + " (expected a JSON object, got null)"},
        {"[1,2]", 0, 1, S::Default, {}, unreadable},
        {"42", 0, 1, S::Default, {}, unreadable},
        {R"({"coins":1)", 0, 1, S::Default, {}, unreadable},
        {huge, 0, 1, S::Default, {}, unreadable + " (text of 1500020 bytes is over the limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        PrefsStore::SetString("user.dat", c.text);
        log.Clear();
        {
            World run;  // a new run reads the record again
            Profile* p = Profile::Instance();
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(p->Initialized);
            EXPECT_EQ(p->Coins(), c.coins);
            EXPECT_EQ(p->Level(), c.level);
            EXPECT_EQ(p->CurrentSkin(), c.current);
            EXPECT_EQ(p->data.ownedSkins, c.owned);
            EXPECT_FALSE(log.Contains("Init game data!"));
            EXPECT_EQ(log.Count("user.dat"), 1) << "one warning";
            EXPECT_TRUE(log.Contains(c.warning, LogLevel::Warning)) << c.warning;
            const std::vector<std::string> kept = testsupport::TakeKeptAside(dataDir, "user.dat");
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_TRUE(kept[0] == c.text) << "the damaged text, as it was";
            HeadlessDriver(run).Run(1);
        }
        // The mended record was saved; the next run reads it without a word.
        log.Clear();
        World next;
        EXPECT_EQ(Profile::Instance()->Coins(), c.coins);
        EXPECT_EQ(Profile::Instance()->data.ownedSkins, c.owned);
        EXPECT_EQ(log.Count("user.dat"), 0);
        EXPECT_TRUE(testsupport::TakeKeptAside(dataDir, "user.dat").empty());
    }
}

}  // namespace
