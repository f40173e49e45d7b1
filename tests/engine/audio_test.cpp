/*
 * Plays generated WAVE files with no sound output and checks which plays start, how long they last
 * and what is recorded of them. A temporary asset folder supplies the clips, sources in a small
 * world start them, and stepping the world by fixed frames brings them to their end. Results are
 * read from the sources and from static counters and a log, whose expected values assume that no
 * plays are left from an earlier test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "platform/app.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/world.h"
#include "support/game_fixture.h"

namespace {

// At this step the 0.5 s clip lasts 10 frames and the 0.2 s clip 4; the frame counts in the tests
// rest on that.
constexpr float kAudioFrame = 0.05f;

// WAVE numbers are little-endian; shifting out the lowest byte first gives that order on any host.
void Put32(std::string& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void Put16(std::string& b, std::uint16_t v) {
    b.push_back(static_cast<char>(v & 0xff));
    b.push_back(static_cast<char>(v >> 8));
}

// A mono 16-bit 8 kHz WAVE file of `seconds` of silence.
std::string Wav(float seconds) {
    // The cast drops a part sample before doubling, so the byte count stays even: 0.5 s is 4000
    // samples and 8000 bytes.
    const std::uint32_t rate = 8000, bytes = static_cast<std::uint32_t>(seconds * rate) * 2;
    std::string b = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36.
    Put32(b, 36 + bytes);
    b += "WAVEfmt ";
    Put32(b, 16);
    // Format 1 is plain PCM, followed by one channel; the byte rate and the block size below
    // follow from 2 bytes a sample.
    Put16(b, 1);
    Put16(b, 1);
    Put32(b, rate);
    Put32(b, rate * 2);
    Put16(b, 2);
    Put16(b, 16);
    b += "data";
    Put32(b, bytes);
    b.append(bytes, '\0');
    return b;
}

// Headless, with an asset folder holding a 0.5 s and a 0.2 s clip and a broken file.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The headless flag is global to the process, so the old value is kept for TearDown to put
        // back.
        wasHeadless_ = Application::IsHeadless();
        Application::SetHeadless(true);
        dir_.Write("sounds/long.wav", Wav(0.5f));
        dir_.Write("sounds/short.wav", Wav(0.2f));
        dir_.Write("sounds/broken.wav", "not a wave file");
    }
    void TearDown() override { Application::SetHeadless(wasHeadless_); }
    AudioSource* Source(World& world, const char* name = "Speaker") {
        auto* s = world.CreateObject(name)->AddComponent<AudioSource>();
        s->clip = AudioClip::Load("Sounds/long");
        return s;
    }

    // Must stay above assets_, which takes its path: members are built in this order and destroyed
    // in reverse, so the folder outlives its use as the asset root.
    testsupport::TempDir dir_{"skyguard-audio"};
    testsupport::AssetRootScope assets_{dir_.String()};
    bool wasHeadless_ = false;
};

}  // namespace

TEST_F(AudioTest, ClipNamesResolveWithOrWithoutTheFolder) {
    AudioClip a = AudioClip::Load("Sounds/long"), b = AudioClip::Load("long"),
              c = AudioClip::Load("long.wav");
    ASSERT_TRUE(a);
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a == c);
    // Clip names use "Sounds" although the folder on disk is "sounds", and the name comes back
    // without an extension.
    EXPECT_EQ(a.Path(), "Sounds/long");
    EXPECT_NEAR(a.Length(), 0.5f, 1e-6f);
    EXPECT_NEAR(AudioClip::Load("short").Length(), 0.2f, 1e-6f);
    EXPECT_TRUE(Audio::IsSilent());
}

TEST_F(AudioTest, MissingUnsafeOrBrokenClipGivesEmptyHandleAndError) {
    struct Case {
        const char* name;
        const char* error;
    };
    const Case cases[] = {
        {"Sounds/nothing", "Sounds/nothing: sound clip not found"},
        {"../scenes/Demo", "not a valid asset name"},
        {"/etc/passwd", "not a valid asset name"},
        {"broken", "not a readable WAVE file"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        AudioClip clip = AudioClip::Load(c.name);
        EXPECT_FALSE(clip) << c.name;
        EXPECT_EQ(clip.Length(), 0);
        EXPECT_TRUE(log.Contains(c.error, LogLevel::Error)) << c.name;
    }
    World world;
    LogCapture log;
    AudioSource* s = Source(world);
    // The source has a good clip of its own, but an empty handle does not fall back to it: nothing
    // starts and nothing is counted.
    s->PlayOneShot(AudioClip::Load("nothing"));
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(Audio::PlayCount(), 0);
}

TEST_F(AudioTest, SilentPlayEndsAfterTheClipLength) {
    World world;
    AudioSource* s = Source(world);
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
    HeadlessDriver driver(world, kAudioFrame);
    // Nine frames make 0.45 s, just short of the clip's 0.5 s; the tenth ends it.
    driver.Run(9);
    EXPECT_TRUE(s->IsPlaying());
    driver.Run(1);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(Audio::PlayingCount(), 0);
}

TEST_F(AudioTest, OneShotsOverlapAndPlayRestarts) {
    World world;
    AudioSource* s = Source(world);
    s->volume = 0.5f;
    AudioClip shortClip = AudioClip::Load("short");
    HeadlessDriver driver(world, kAudioFrame);
    s->PlayOneShot(shortClip, 0.8f);
    driver.Run(2);
    s->PlayOneShot(shortClip);
    EXPECT_EQ(Audio::PlayingCount(), 2);
    driver.Run(2);  // the first has ended, the second plays on
    EXPECT_EQ(Audio::PlayingCount(), 1);
    EXPECT_TRUE(s->IsPlaying());

    s->Play();
    // The second one-shot has two frames left and ends during these six, while the long clip
    // reaches 0.3 s.
    driver.Run(6);
    s->Play();  // from its start again: the earlier play is stopped
    EXPECT_EQ(Audio::PlayingCount(), 1);
    // Without the restart the long clip would have ended after four of these nine frames.
    driver.Run(9);
    EXPECT_TRUE(s->IsPlaying());
    driver.Run(1);
    EXPECT_FALSE(s->IsPlaying());

    // Ended and replaced plays stay in the log in starting order: two one-shots, then two calls of
    // Play.
    auto log = Audio::PlayLog();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(Audio::PlayCount(), 4);
    EXPECT_EQ(log[0].clip, "Sounds/short");
    EXPECT_TRUE(log[0].oneShot);
    // The source's volume times the one-shot's own: 0.5 * 0.8 = 0.4.
    EXPECT_NEAR(log[0].volume, 0.4f, 1e-6f);
    EXPECT_EQ(log[2].clip, "Sounds/long");
    EXPECT_FALSE(log[2].oneShot);
    EXPECT_EQ(log[2].source, "Speaker");
}

TEST_F(AudioTest, RemovalAndDeactivationStopThePlay) {
    World world;
    AudioSource* star = Source(world, "Star");
    AudioSource* other = Source(world, "Other");
    star->Play();
    other->PlayOneShot(other->clip);
    world.Destroy(star->gameObject, 0.1f);
    HeadlessDriver driver(world, kAudioFrame);
    // 0.15 s passes the 0.1 s delay but not the 0.5 s clip, so it is the removal that silences the
    // star.
    driver.Run(3);
    EXPECT_EQ(Audio::PlayingCount(), 1);
    EXPECT_TRUE(other->IsPlaying());
    other->gameObject->SetActive(false);
    // Deactivation takes effect at once, with no frame in between.
    EXPECT_EQ(Audio::PlayingCount(), 0);
    other->Play();  // an inactive source does not play
    EXPECT_EQ(Audio::PlayCount(), 2);
}

TEST_F(AudioTest, LoopPlaysUntilStoppedAndPlayOnAwakeFromScene) {
    World world;
    ASSERT_TRUE(world.LoadSceneFromText("T", R"({"objects":[
        {"name": "Music", "components": [
          {"type": "AudioSource", "clip": "Sounds/short", "playOnAwake": true, "loop": true, "volume": 0.3}]}]})",
                                        "test"));
    AudioSource* s = world.Find("Music")->GetComponent<AudioSource>();
    HeadlessDriver driver(world, kAudioFrame);
    // 2 s is ten lengths of the short clip; the count of 1 below shows that a repeat is not a new
    // play.
    driver.Run(40);
    EXPECT_TRUE(s->IsPlaying());
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(Audio::PlayCount(), 1);
}

TEST_F(AudioTest, MuteAndMasterVolumeKeepPlaysTracked) {
    World world;
    AudioSource* s = Source(world);
    Audio::SetMuted(true);
    Audio::SetMasterVolume(3);
    // A master volume above the range is clamped to 1.
    EXPECT_EQ(Audio::MasterVolume(), 1);
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
    Audio::SetMuted(false);
    EXPECT_FALSE(Audio::Muted());
    s->Play();
    auto log = Audio::PlayLog();
    ASSERT_EQ(log.size(), 2u);
    // Each entry keeps the mute state from its start; unmuting later does not change the first.
    EXPECT_TRUE(log[0].muted) << "a play started while muted is not heard";
    EXPECT_FALSE(log[1].muted);
}
