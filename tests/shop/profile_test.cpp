// The player profile: its record "user.dat" (keys in order, skins as
// numbers), a fresh record for a missing or unreadable one, the coin event,
// and saving once per frame, on pause and on quit.
#include <gtest/gtest.h>

#include <string>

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

// A record that cannot be read starts fresh, silently, and never crashes.
TEST_F(ProfileTest, AnUnreadableRecordStartsFreshWithoutAWord) {
    const std::string huge = "{\"coins\":1,\"pad\":\"" + std::string(1500000, 'x') + "\"}";
    const char* texts[] = {"not json",
                           "",
                           "null",
                           "[1,2]",
                           "42",
                           R"({"coins":"many"})",
                           R"({"level":1e99})",
                           R"({"ownedSkins":[1,"x"]})",
                           R"({"coins":1)"};
    auto check = [&](const std::string& text) {
        SCOPED_TRACE(text.substr(0, 40));
        World run;  // a new run reads the record again
        log.Clear();
        PrefsStore::SetString("user.dat", text);
        Profile* p = Profile::Instance();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Coins(), 0);
        EXPECT_EQ(p->Level(), 1);
        EXPECT_TRUE(p->Initialized);
        EXPECT_FALSE(log.Contains("Init game data!"));
    };
    for (const char* t : texts) check(t);
    check(huge);
}

}  // namespace
