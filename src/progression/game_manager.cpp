/*
 * Keeps the garage's figures in step with the saved progress and sells upgrades against them.
 * LineOf turns a Direction into a Line that points into this object, and Start, Upgrade and
 * ShownPrice work through it, so the five lines share one set of rules. Start reloads the saved
 * values before it checks the tables and decides on the hint. A purchase changes both the members
 * and PrefsStore, while a refusal only goes to the garage's message line.
 */
#include "progression/game_manager.h"

#include "foundation/host_classes.h"

#include <algorithm>

#include "foundation/prefs_keys.h"
#include "foundation/scene_manager.h"
#include "foundation/utils.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "progression/garage.h"

namespace {
constexpr const char* kMaxLevelMessage = "已达到最高等级";
constexpr const char* kTooFewStarsMessage = "没有足够的星星";

void ShowMessage(const char* message) {
    // With no garage present the message is dropped; the purchase is refused all the same.
    if (Garage::Instance) Garage::Instance->ShowMessage(message);
}
}  // namespace

void GameManager::Describe(Fields<GameManager>& f) {
    f("stars", &GameManager::stars);
    f("damage", &GameManager::damage);
    f("hp", &GameManager::hp);
    f("laser", &GameManager::laser);
    f("guns", &GameManager::guns);
    f("missiles", &GameManager::missiles);
    f("level", &GameManager::level);
    f("gunsPrice", &GameManager::gunsPrice);
    f("damagePrice", &GameManager::damagePrice);
    f("hpPrice", &GameManager::hpPrice);
    f("laserPrice", &GameManager::laserPrice);
    f("missilesPrice", &GameManager::missilesPrice);
    f("scoreText", &GameManager::scoreText);
    f("arrow", &GameManager::arrow);
}

void GameManager::Awake() {
    Instance = this;
    if (SceneManager* scenes = SceneManager::Instance()) scenes->Init();
}

void GameManager::Start() {
    UpdatePrefs();
    for (Direction d : {Direction::Damage, Direction::Hp, Direction::Laser, Direction::Guns,
                        Direction::Missiles}) {
        // Dereferenced without a test because each direction in this list has a case in LineOf; a
        // new one needs its case there first.
        const Line line = *LineOf(d);
        const auto tableTop = static_cast<std::int64_t>(line.prices->size()) - 1;
        if (line.prices->empty())
            Log::Error(std::string("GameManager on \"") + transform->Path() +
                       "\": the price table " + line.name +
                       " has no entries, so that line cannot be bought");
        else if (tableTop > line.top)
            Log::Error(std::string("GameManager on \"") + transform->Path() +
                       "\": the price table " + line.name + " goes up to level " +
                       std::to_string(tableTop) + ", but the line's highest level is " +
                       std::to_string(line.top) + "; the levels above it are not sold");
    }
    if (!arrow) return;
    const Line line = *LineOf(Direction::Damage);
    // The level test must come first, as it keeps the index inside the table. For an empty table
    // top is -1 and Level() is 0, so the test fails and no price is read.
    const bool affordable =
        line.Level() < line.top && stars >= damagePrice[static_cast<std::size_t>(line.Level() + 1)];
    arrow->SetActive(affordable);
}

std::int32_t GameManager::Line::Level() const {
    // The inner max matters for an empty table: with top -1, std::clamp would get an upper bound
    // below its lower one, which is undefined. With top 5, a stored -2 counts as 0 and a stored 9
    // as 5.
    return std::clamp(*level, 0, std::max(top, 0));
}

void GameManager::UpdatePrefs() {
    PrefsKeys::SavedProgress::Load().CopyTo(*this);
    if (PrefsStore::HasKey(PrefsKeys::kMissiles))
        Log::Info("start guns " + std::to_string(missiles));
    if (scoreText) scoreText->text = "星星: " + std::to_string(stars);
}

std::optional<GameManager::Line> GameManager::LineOf(Direction d) {
    auto line = [](std::int32_t* level, const std::vector<std::int32_t>* prices, const char* key,
                   const char* logLabel, const char* name) {
        // Made signed before the subtraction, so an empty table gives -1 and not a huge unsigned
        // number.
        const auto tableTop = static_cast<std::int64_t>(prices->size()) - 1;
        // The smaller limit wins: a table of 6 entries reaches level 5, but with an UpgradeTop of
        // 4 the top is 4.
        const auto top =
            static_cast<std::int32_t>(std::min<std::int64_t>(tableTop, PrefsKeys::UpgradeTop(key)));
        return Line{level, prices, key, logLabel, name, top};
    };
    switch (d) {
        case Direction::Damage:
            return line(&damage, &damagePrice, "damage", "Damage ", "damagePrice");
        case Direction::Hp:
            return line(&hp, &hpPrice, "hp", "Hp  ", "hpPrice");
        case Direction::Laser:
            return line(&laser, &laserPrice, "laser", "Laser ", "laserPrice");
        case Direction::Guns:
            return line(&guns, &gunsPrice, "guns", nullptr, "gunsPrice");
        case Direction::Missiles:
            return line(&missiles, &missilesPrice, "missiles", "Missiles ", "missilesPrice");
    }
    return std::nullopt;
}

void GameManager::Upgrade(Direction d) {
    std::optional<Line> line = LineOf(d);
    if (!line) return;
    const std::vector<std::int32_t>& p = *line->prices;
    // The raw stored level, not the clamped one. A refusal leaves it untouched, even when it lies
    // outside the range.
    std::int32_t& L = *line->level;
    if (p.empty()) {
        Log::Error(std::string("GameManager: the price table ") + line->name + " has no entries");
        return;
    }
    if (line->Level() >= line->top) {
        // Stored levels beyond the table count as its highest.
        ShowMessage(kMaxLevelMessage);
    } else {
        // A stored level below 0 counts as 0: the next level is 1.
        const std::int32_t n = line->Level() + 1;
        // Level() is below top here, so n is at most top and stays inside the table.
        const std::int32_t price = p[static_cast<std::size_t>(n)];
        if (stars < price) {
            ShowMessage(kTooFewStarsMessage);
        } else {
            // The line's level and the stars are one save: a purchase is
            // made whole or not at all.
            PrefsStore::Batch purchase;
            L = n;
            // Both SetInt calls have to stay within the lifetime of `purchase`; one moved out of
            // this block would no longer belong to the same save.
            PrefsStore::SetInt(line->key, L);
            // Widened before the sign change, since negating the lowest 32-bit value would
            // overflow. 500 stars less a price of 120 leave 380.
            stars = PrefsKeys::SaturatingAdd(stars, -std::int64_t{price});
            PrefsStore::SetInt(PrefsKeys::kStars, stars);
        }
    }
    // Reached after a refusal too, and then logs the unchanged values.
    if (line->logLabel) {
        Log::Info("Stars " + std::to_string(stars));
        Log::Info(line->logLabel + std::to_string(L));
    }
}

std::optional<std::int32_t> GameManager::ShownPrice(Direction d) {
    std::optional<Line> line = LineOf(d);
    if (!line || line->prices->empty()) return std::nullopt;
    // With top 5, level 2 shows entry 3 and level 5 shows entry 5 again, since min stops the index
    // at the top.
    return (*line->prices)[static_cast<std::size_t>(std::min(line->Level() + 1, line->top))];
}

void GameManager::Toast(const std::string& message) {
    // PluginReady is set only when the SetActivity call succeeds, so a failed set-up is tried
    // again at the next toast.
    if (Utils::AndroidPlatform() && !PluginReady) {
        JavaClass player = Java::FindClass(kJavaPlayerClass);
        JavaObject activity =
            player ? Java::GetStaticObject(player, kJavaActivityField) : JavaObject{};
        plugin = Java::New("com.pelmora.utilslibrary.Utils");
        if (plugin && Java::Call(plugin, "SetActivity", {JavaArg(activity)})) PluginReady = true;
    }
    if (!plugin) return;
    Java::Call(plugin, "Toast", {JavaArg(message)});
}

static Registered<GameManager> kRegGameManager("GameManager");
