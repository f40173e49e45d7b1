// GameManager: the garage's copy of the saved progress, the five price
// tables and the purchases. One per garage scene, on the object
// "GameManager", where the upgrade buttons and sliders look it up.
//
// A price table's entry k is the price in stars of level k (entry 0 is never
// charged); its last index is the line's highest level. A purchase refused
// for the highest level or too few stars shows why on the garage's message
// line and changes nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/game_object.h"
#include "platform/java.h"
#include "platform/ui.h"

template <class T>
class Fields;

// The five upgrade lines, in the order the scene files number them.
enum class Direction : std::int32_t { Damage = 0, Hp = 1, Laser = 2, Guns = 3, Missiles = 4 };

class GameManager : public Component {
public:
    // ---- copy of the saved progress
    std::int32_t stars = 0;
    std::int32_t damage = 0, hp = 0, laser = 0, guns = 0, missiles = 0;
    std::int32_t level = 1;
    // ---- tuning
    std::vector<std::int32_t> gunsPrice, damagePrice, hpPrice, laserPrice, missilesPrice;
    Ref<Text> scoreText;    // the stars
    Ref<GameObject> arrow;  // hint shown on entry when the damage upgrade is affordable

    static inline Ref<GameManager> Instance;  // the garage manager made last
    bool PluginReady = false;
    JavaObject plugin;

    // Reloads the seven values and shows the stars.
    void UpdatePrefs();
    void UpgradeDamage() { Upgrade(Direction::Damage); }
    void UpgradeHp() { Upgrade(Direction::Hp); }
    void UpgradeLaser() { Upgrade(Direction::Laser); }
    void UpgradeGuns() { Upgrade(Direction::Guns); }
    void UpgradeMissiles() { Upgrade(Direction::Missiles); }
    // A short system toast through the host's utility plugin (Android only).
    void Toast(const std::string& message);

    // One line's bought level, price table and saved key; none for an
    // unknown line.
    struct Line {
        std::int32_t* level;
        const std::vector<std::int32_t>* prices;
        const char* key;
        const char* logLabel;  // none: the line logs nothing
        const char* name;      // for error lines
        // The highest level sold: the table's last index, at most the line's
        // highest level (PrefsKeys::kUpgradeLines); -1 for an empty table.
        std::int32_t top;
        // The bought level as it counts: below 0 as 0, above the top as the top.
        [[nodiscard]] std::int32_t Level() const;
    };
    [[nodiscard]] std::optional<Line> LineOf(Direction d);
    // One purchase attempt on a line.
    void Upgrade(Direction d);
    // The price the line's label shows: of the next level, or of the last
    // one at the top; none for an empty table.
    [[nodiscard]] std::optional<std::int32_t> ShownPrice(Direction d);

    void Awake() override;
    void Start() override;
    static void Describe(Fields<GameManager>& f);
};
