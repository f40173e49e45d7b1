// Profile: the player profile, a record of its own saved as JSON text under
// "user.dat" (coins, profile level, skins, a few flags), separate from the
// tank game's saved progress. It is read once, when the profile is made; a
// change marks it for saving, and it is written at the next frame (one write
// however many changes), when the application is paused and when it quits.
// Its level follows the tank game's progress (FollowProgress).
#pragma once

#include <cstdint>
#include <string>

#include "foundation/singleton.h"
#include "shop/user_data.h"

class Profile : public Singleton<Profile> {
public:
    std::string SAVE_NAME = "user.dat";
    UserData data;
    bool Initialized = false;
    bool needSave = false;  // the record changed since the last save

    [[nodiscard]] std::int32_t Coins() const { return data.coins; }
    // Stores the coins, marks the record and posts OnCoinChange.
    void SetCoins(std::int32_t coins);
    [[nodiscard]] std::int32_t Level() const { return data.level; }
    void SetLevel(std::int32_t level);
    [[nodiscard]] PlayerSkin CurrentSkin() const { return data.currentSkin; }
    void SetCurrentSkin(PlayerSkin skin);
    [[nodiscard]] bool OwnedSkin(PlayerSkin playerSkin) const;
    // Selects the skin and appends it to the owned ones.
    void UnlockSkin(PlayerSkin playerSkin);
    [[nodiscard]] bool FirstOpen() const { return data.firstOpen; }
    [[nodiscard]] std::int32_t UnlockSkinIndex() const { return data.unlockSkinIndex; }
    [[nodiscard]] bool RateShowed() const { return data.rateShowed; }
    void SetRateShowed(bool v);
    [[nodiscard]] bool VIP() const { return data.vip; }
    void SetVIP(bool v);
    [[nodiscard]] float SkinProgress() const { return data.skinProgress; }
    void SetSkinProgress(float v);
    [[nodiscard]] std::int32_t KeyAmount() const { return data.keyAmount; }
    void SetKeyAmount(std::int32_t v);
    void CreateNewSkinProgress();
    // Writes the record under "user.dat" now (and clears needSave); a failing
    // write is left for the next save.
    void SaveData();
    // The profile level that goes with the tank game's progress: the highest unlocked level
    // (the saved "level", the level the player plays next), from 1 up to the last level scene.
    [[nodiscard]] static std::int32_t LevelForProgress(std::int32_t unlockedLevel);
    // Raises the profile level to the one that goes with the saved "level" and saves the record
    // at once; a profile level that is already as high stays. Runs when the profile is made and
    // after every win that unlocks a level.
    void FollowProgress();

    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    void LoadData();
    void Changed() { needSave = true; }
};
