// Every key the game keeps in the preferences store, with its type and the
// default every reader supplies, in one place; the two integer reading
// patterns the game uses; the ranges the saved progress is read into; and
// the saturating sum every saved counter takes.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

#include "platform/prefs.h"

namespace PrefsKeys {

enum class KeyType { Int, Float, String };

struct KeyInfo {
    std::string_view key;
    KeyType type;
    std::int32_t intDefault;  // Int keys
    float floatDefault;       // Float keys
    // String keys hold JSON records; absent means "start from a fresh record".
};

// The saved progress proper.
inline constexpr std::string_view kStars = "stars";
inline constexpr std::string_view kLevel = "level";
inline constexpr std::string_view kDamage = "damage";
inline constexpr std::string_view kHp = "hp";
inline constexpr std::string_view kLaser = "laser";
inline constexpr std::string_view kGuns = "guns";
inline constexpr std::string_view kMissiles = "missiles";
// Menus and settings.
inline constexpr std::string_view kLevelSlider = "levelSlider";
inline constexpr std::string_view kFirstOpen = "firstOpen";
inline constexpr std::string_view kShowRate = "showRate";
inline constexpr std::string_view kRateShowed = "rateShowed";
inline constexpr std::string_view kRateShowedKey = "RATE_SHOWED_KEY";
inline constexpr std::string_view kSoundOn = "SoundOn";
// JSON records.
inline constexpr std::string_view kShopSave = "shop_save";
inline constexpr std::string_view kUserDat = "user.dat";

inline constexpr std::int32_t kStarsDefault = 0;
inline constexpr std::int32_t kLevelDefault = 1;
inline constexpr std::int32_t kUpgradeDefault = 0;  // damage, hp, laser, guns, missiles
inline constexpr float kLevelSliderDefault = 0.0f;
inline constexpr std::int32_t kFirstOpenDefault = -1;
inline constexpr std::int32_t kShowRateDefault = -1;
inline constexpr std::int32_t kRateShowedDefault = -1;
inline constexpr std::int32_t kRateShowedKeyDefault = -1;
inline constexpr std::int32_t kSoundOnDefault = 1;

// The table: no other key is read or written.
inline constexpr std::array<KeyInfo, 15> kAll{{
    {kStars, KeyType::Int, kStarsDefault, 0},
    {kLevel, KeyType::Int, kLevelDefault, 0},
    {kDamage, KeyType::Int, kUpgradeDefault, 0},
    {kHp, KeyType::Int, kUpgradeDefault, 0},
    {kLaser, KeyType::Int, kUpgradeDefault, 0},
    {kGuns, KeyType::Int, kUpgradeDefault, 0},
    {kMissiles, KeyType::Int, kUpgradeDefault, 0},
    {kLevelSlider, KeyType::Float, 0, kLevelSliderDefault},
    {kFirstOpen, KeyType::Int, kFirstOpenDefault, 0},
    {kShowRate, KeyType::Int, kShowRateDefault, 0},
    {kRateShowed, KeyType::Int, kRateShowedDefault, 0},
    {kRateShowedKey, KeyType::Int, kRateShowedKeyDefault, 0},
    {kSoundOn, KeyType::Int, kSoundOnDefault, 0},
    {kShopSave, KeyType::String, 0, 0},
    {kUserDat, KeyType::String, 0, 0},
}};

// The table's row for `key`; none for a key the game does not use.
[[nodiscard]] constexpr const KeyInfo* Find(std::string_view key) {
    for (const KeyInfo& k : kAll)
        if (k.key == key) return &k;
    return nullptr;
}

// The table's default of an integer key (0 for any other key).
[[nodiscard]] constexpr std::int32_t IntDefault(std::string_view key) {
    const KeyInfo* k = Find(key);
    return k && k->type == KeyType::Int ? k->intDefault : 0;
}

// "Has key, then get int, else the default" (the match controller, the
// garage manager, the level list's buttons).
[[nodiscard]] inline std::int32_t ReadIntIfPresent(std::string_view key, std::int32_t defaultValue) {
    return PrefsStore::HasKey(key) ? PrefsStore::GetInt(key) : defaultValue;
}
// "Get int with default" (every other integer read).
[[nodiscard]] inline std::int32_t ReadInt(std::string_view key, std::int32_t defaultValue) {
    return PrefsStore::GetInt(key, defaultValue);
}
// Both patterns with the table's default.
[[nodiscard]] inline std::int32_t ReadIntIfPresent(std::string_view key) {
    return ReadIntIfPresent(key, IntDefault(key));
}
[[nodiscard]] inline std::int32_t ReadInt(std::string_view key) { return ReadInt(key, IntDefault(key)); }

// A sum or product as an int32, held at the int32 limits instead of
// wrapping round: every sum into a saved counter (stars, coins, rewards).
[[nodiscard]] constexpr std::int32_t Saturated(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}
[[nodiscard]] constexpr std::int32_t SaturatingAdd(std::int32_t total, std::int64_t add) {
    // |add| beyond 2^62 cannot come from an int32 sum; held there so the sum cannot overflow.
    constexpr std::int64_t kLimit = std::int64_t{1} << 62;
    return Saturated(std::int64_t{total} + std::clamp(add, -kLimit, kLimit));
}

// The highest level of each upgrade line: the last index of the line's price
// table in the garage scene (GameManager says so when a table sells more).
struct UpgradeLine {
    std::string_view key;
    std::int32_t top;
};
inline constexpr std::array<UpgradeLine, 5> kUpgradeLines{{
    {kDamage, 9},
    {kHp, 9},
    {kLaser, 5},
    {kGuns, 2},
    {kMissiles, 7},
}};
// The line's highest level; 0 for a key that is no upgrade line.
[[nodiscard]] constexpr std::int32_t UpgradeTop(std::string_view key) {
    for (const UpgradeLine& l : kUpgradeLines)
        if (l.key == key) return l.top;
    return 0;
}

// The ranges saved values are read into, whatever the store holds: stars
// from 0, the unlocked level from 1 (level 1 is always open), an upgrade
// level within its line, 0 to the top (below counts as 0, above as the top).
[[nodiscard]] constexpr std::int32_t StarsInRange(std::int32_t v) {
    return std::max(v, 0);
}
[[nodiscard]] constexpr std::int32_t LevelInRange(std::int32_t v) {
    return std::max(v, 1);
}
[[nodiscard]] constexpr std::int32_t UpgradeInRange(std::string_view key, std::int32_t v) {
    return std::clamp(v, 0, UpgradeTop(key));
}

// "level", read as the garage and the level list read it, in its range.
[[nodiscard]] inline std::int32_t ReadLevel() {
    return LevelInRange(ReadInt(kLevel, kLevelDefault));
}

// The saved progress proper, loaded together by the match controller and the
// garage manager ("has key, then get int", 0 for an absent key, 1 for
// "level"), each value in its range.
struct SavedProgress {
    std::int32_t stars = 0;
    std::int32_t damage = 0, hp = 0, laser = 0, guns = 0, missiles = 0;
    std::int32_t level = 1;
    [[nodiscard]] static SavedProgress Load() {
        auto upgrade = [](std::string_view key) {
            return UpgradeInRange(key, ReadIntIfPresent(key, 0));
        };
        SavedProgress p;
        p.stars = StarsInRange(ReadIntIfPresent(kStars, 0));
        p.damage = upgrade(kDamage);
        p.hp = upgrade(kHp);
        p.laser = upgrade(kLaser);
        p.guns = upgrade(kGuns);
        p.missiles = upgrade(kMissiles);
        p.level = LevelInRange(ReadIntIfPresent(kLevel, 1));
        return p;
    }
    // Copies the values into a holder with fields of the same names.
    template <class T>
    void CopyTo(T& t) const {
        t.stars = stars;
        t.damage = damage;
        t.hp = hp;
        t.laser = laser;
        t.guns = guns;
        t.missiles = missiles;
        t.level = level;
    }
};

}  // namespace PrefsKeys
