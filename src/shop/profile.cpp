/*
 * Keeps the profile record in memory and writes it as one JSON text. Waking loads the record first
 * and then follows the tank game's progress, because that step compares against the loaded level.
 * The setters change the record and mark it; Update turns the mark into a single write, while
 * pausing, quitting and a raised level write at once.
 */
#include "shop/profile.h"

#include <algorithm>

#include "foundation/level_scenes.h"
#include "foundation/prefs_keys.h"
#include "foundation/saved_record.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "shop/event_manager.h"

void Profile::Awake() {
    LoadData();
    FollowProgress();
}

void Profile::LoadData() {
    // Skins are saved as numbers: one that names no skin is not kept.
    auto skinsInRange = [](UserData& rec, std::vector<std::string>& bad) {
        // The name table decides what counts as a skin: 8 has a name and passes, 9 has none and is
        // reported.
        auto noSkin = [](PlayerSkin s) { return PlayerSkinName(s).empty(); };
        auto named = [](const char* field, PlayerSkin s) {
            return std::string(field) + " (skin " + std::to_string(static_cast<std::int32_t>(s)) +
                   ")";
        };
        if (noSkin(rec.currentSkin)) {
            bad.push_back(named("currentSkin", rec.currentSkin));
            rec.currentSkin = UserData{}.currentSkin;
        }
        // The unknown skins are listed before they are erased, since afterwards their numbers
        // would be gone from the record.
        for (PlayerSkin s : rec.ownedSkins)
            if (noSkin(s)) bad.push_back(named("ownedSkins", s));
        std::erase_if(rec.ownedSkins, noSkin);
    };
    SavedRecord<UserData> rec = LoadSavedRecord<UserData>(SAVE_NAME, "Profile", skinsInRange);
    if (!rec.found) Log::Warning("Init game data!");
    data = std::move(rec.value);
    // The mended record replaces the damaged one at the next save.
    needSave = rec.damaged;
    Initialized = true;
}

void Profile::SaveData() {
    PrefsStore::SetString(SAVE_NAME, JsonRecord::Write(data));
    needSave = false;
}

std::int32_t Profile::LevelForProgress(std::int32_t unlockedLevel) {
    // The inner max keeps the upper bound at 1 or more when there are no level scenes, because
    // clamp needs bounds in order. With 20 scenes, 0 gives 1 and 25 gives 20.
    return std::clamp(unlockedLevel, 1, std::max(1, LevelScenes::Count()));
}

void Profile::FollowProgress() {
    const std::int32_t level =
        LevelForProgress(PrefsKeys::ReadIntIfPresent(PrefsKeys::kLevel, PrefsKeys::kLevelDefault));
    // The level only rises here: a profile at 7 with progress at 5 stays at 7, and nothing is
    // written.
    if (level <= data.level) return;
    data.level = level;
    SaveData();
    needSave = false;
}

void Profile::Update() {
    if (needSave) SaveData();
}

void Profile::OnApplicationPause(bool paused) {
    if (paused) SaveData();
}

void Profile::OnApplicationQuit() {
    // Cleared before the save, so that the next start reads false.
    data.firstOpen = false;
    SaveData();
    Singleton<Profile>::OnApplicationQuit();
}

void Profile::SetCoins(std::int32_t coins) {
    data.coins = coins;
    // The new count is stored and marked before the event is posted, so a listener that asks for
    // Coins already gets it.
    Changed();
    if (EventManager* bus = EventManager::Instance())
        bus->PostNotification(GameEvent::OnCoinChange, this);
}

void Profile::SetLevel(std::int32_t level) {
    data.level = level;
    Changed();
}

void Profile::SetCurrentSkin(PlayerSkin skin) {
    data.currentSkin = skin;
    Changed();
}

bool Profile::OwnedSkin(PlayerSkin playerSkin) const {
    return std::find(data.ownedSkins.begin(), data.ownedSkins.end(), playerSkin) !=
           data.ownedSkins.end();
}

void Profile::UnlockSkin(PlayerSkin playerSkin) {
    data.currentSkin = playerSkin;
    data.ownedSkins.push_back(playerSkin);
    Changed();
}

void Profile::SetRateShowed(bool v) {
    data.rateShowed = v;
    Changed();
}

void Profile::SetVIP(bool v) {
    data.vip = v;
    Changed();
}

void Profile::SetSkinProgress(float v) {
    data.skinProgress = v;
    Changed();
}

void Profile::SetKeyAmount(std::int32_t v) {
    data.keyAmount = v;
    Changed();
}

void Profile::CreateNewSkinProgress() {
    data.skinProgress = 0;
    data.unlockSkinIndex += 1;
    Changed();
}

static Registered<Profile> kRegProfile("Profile");
