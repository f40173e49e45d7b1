// Sound effects by name, the game's sound switch "SoundOn" and the
// interface click sound.
#include <gtest/gtest.h>

#include "foundation/sound_manager.h"
#include "foundation/user_settings.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "support/game_fixture.h"

namespace {

class SoundTest : public testsupport::GameFixture {
protected:
    void TearDown() override {
        Audio::SetMuted(false);  // the mute is the process's; leave it as found
        GameFixture::TearDown();
    }
    SoundManager* Sounds() { return SoundManager::Instance(); }
};

// The first call loads the clip and keeps it; later calls play the kept clip
// (here swapped for another one to show it is not loaded again).
TEST_F(SoundTest, AClipIsLoadedOnceAndKept) {
    SoundManager* s = Sounds();
    ASSERT_NE(s, nullptr);
    s->PlaySFX("click", 0.5f);
    ASSERT_EQ(s->Dict().count("click"), 1u);
    EXPECT_EQ(s->Dict().at("click").Path(), "Sounds/click");
    s->Dict()["click"] = AudioClip::Load("Sounds/shot");
    s->PlaySFX("click", 1);
    auto plays = Audio::PlayLog();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].clip, "Sounds/click");
    EXPECT_FLOAT_EQ(plays[0].volume, 0.5f);
    EXPECT_EQ(plays[0].source, "SoundManager (Singleton)");
    EXPECT_TRUE(plays[0].oneShot);
    EXPECT_EQ(plays[1].clip, "Sounds/shot");
    EXPECT_FALSE(plays[0].muted);
}

// Nothing is kept for a missing clip, so every call logs it again.
TEST_F(SoundTest, AMissingClipIsLoggedOnEveryCall) {
    Sounds()->PlaySFX("k", 1);
    Sounds()->PlaySFX("k", 1);
    EXPECT_EQ(log.Count("Sounds/k not exist"), 2);
    EXPECT_TRUE(log.Contains("Sounds/k not exist", LogLevel::Error));
    EXPECT_EQ(Audio::PlayCount(), 0);
    EXPECT_TRUE(Sounds()->Dict().empty());
}

// With "SoundOn" at 0 nothing is loaded, played or logged.
TEST_F(SoundTest, SoundOffLoadsAndPlaysNothing) {
    PrefsStore::SetInt("SoundOn", 0);
    Sounds()->PlaySFX("click", 1);
    Sounds()->PlaySFX("k", 1);
    EXPECT_EQ(Audio::PlayCount(), 0);
    EXPECT_TRUE(Sounds()->Dict().empty());
    EXPECT_EQ(log.Count("not exist"), 0);
}

// The switch is the whole game's: while it is off the engine is muted, so a
// sound source of its own (the gun's, say) is not heard either. A change
// takes effect at the next frame.
TEST_F(SoundTest, TheSwitchMutesEverySoundSource) {
    struct Case {
        int stored;  // -100: absent
        bool muted;
    } cases[] = {{-100, false}, {1, false}, {5, false}, {0, true}, {-3, true}};
    auto* gun = world.CreateObject("Gun")->AddComponent<AudioSource>();
    gun->clip = AudioClip::Load("Sounds/shot");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        PrefsStore::DeleteAll();
        if (c.stored != -100) PrefsStore::SetInt("SoundOn", c.stored);
        Frames(1);
        EXPECT_EQ(UserSettings::Instance()->SoundOn(), !c.muted);
        EXPECT_EQ(Audio::Muted(), c.muted);
        gun->Play();
        EXPECT_EQ(Audio::PlayLog().back().muted, c.muted);
    }
}

TEST_F(SoundTest, SetSoundOnWritesTheSwitchAndMutesAtOnce) {
    UserSettings* settings = UserSettings::Instance();
    settings->SetSoundOn(false);
    EXPECT_EQ(PrefsStore::GetInt("SoundOn", 7), 0);
    EXPECT_TRUE(Audio::Muted());
    settings->SetSoundOn(true);
    EXPECT_EQ(PrefsStore::GetInt("SoundOn", 7), 1);
    EXPECT_FALSE(Audio::Muted());
}

TEST_F(SoundTest, InterfaceButtonsClickThroughTheSoundManager) {
    LoadText(
        R"({"objects":[{"name":"Canvas","components":[{"type":"Canvas"},{"type":"RectTransform"}],
        "children":[{"name":"Ok","components":[{"type":"RectTransform"},{"type":"Image"},{"type":"Button"},
        {"type":"ButtonSound","volume":0.8}]}]}]})");
    ASSERT_TRUE(Click("Canvas/Ok"));
    auto plays = Audio::PlayLog();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].clip, "Sounds/click");
    EXPECT_FLOAT_EQ(plays[0].volume, 0.8f);
    EXPECT_EQ(plays[0].source, "SoundManager (Singleton)");
}

}  // namespace
