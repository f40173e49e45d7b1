// The player profile's record, saved as JSON under "user.dat".
#pragma once

#include <cstdint>
#include <vector>

#include "shop/player_skin.h"

// Fields in declaration order, which is also the order of the JSON keys.
// Skins are written as their numbers.
struct UserData {
    bool vip = false;
    bool firstOpen = true;  // until the application has quit once with a profile
    bool rateShowed = false;
    std::int32_t coins = 0;
    std::int32_t level = 1;  // profile level
    PlayerSkin currentSkin = PlayerSkin::Default;
    std::vector<PlayerSkin> ownedSkins;  // in the order they were added
    float skinProgress = 0;
    std::int32_t unlockSkinIndex = 0;
    std::int32_t keyAmount = 0;

    template <class V>
    static void Fields(V& v) {
        v("vip", &UserData::vip);
        v("firstOpen", &UserData::firstOpen);
        v("rateShowed", &UserData::rateShowed);
        v("coins", &UserData::coins);
        v("level", &UserData::level);
        v("currentSkin", &UserData::currentSkin);
        v("ownedSkins", &UserData::ownedSkins);
        v("skinProgress", &UserData::skinProgress);
        v("unlockSkinIndex", &UserData::unlockSkinIndex);
        v("keyAmount", &UserData::keyAmount);
    }
};
