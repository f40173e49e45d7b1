// Purchases killed half-way: the game is killed at random moments while it
// buys upgrade after upgrade in the garage, or skin after skin in the shop,
// and what it leaves on disk must hold every purchase whole or not at all:
// the stars left and the levels bought add up to the stars it started with,
// the coins left and the skins owned to the coins it started with, and the
// shop and the profile select the same skin.
//
// The suite kills each kind 100 times; scripts/kill-test runs more
// (SKYGUARD_KILL_TRIALS).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "match/game_controller.h"
#include "platform/json.h"
#include "platform/prefs.h"
#include "platform/world.h"
#include "progression/game_manager.h"
#include "shop/shop_manager.h"
#include "shop/user_data.h"
#include "support/game_fixture.h"
#include "support/kill_trials.h"

namespace purchase_kill_test {

using testsupport::KillTrials;

class PurchaseKill : public testsupport::GameFixture {
protected:
    // A new run of the game on the saved data as it stands, in `scene`.
    void StartRun(const std::string& scene) {
        run_.reset();
        data.Reopen();
        run_ = std::make_unique<World>();
        ASSERT_TRUE(run_->LoadSceneNow(scene)) << run_->LastSceneError();
        HeadlessDriver(*run_).Run(1);
    }
    // A new run on saved data that holds only what `save` writes.
    void StartFresh(const std::string& scene, const std::function<void()>& save) {
        data.Reopen();
        {
            PrefsStore::Batch fresh;
            PrefsStore::DeleteAll();
            save();
        }
        StartRun(scene);
    }
    bool ClickInRun(const std::string& path) {
        GameObject* o = run_->FindByPath(path);
        Button* b = o ? o->GetComponent<Button>() : nullptr;
        return b && b->Click();
    }
    std::unique_ptr<World> run_;
};

// The garage's five lines, bought in turn until every one is at its top.
TEST_F(PurchaseKill, AnUpgradeIsNeverHalfSaved) {
    struct Line {
        const char* key;
        std::vector<std::int32_t> prices;
    };
    std::vector<Line> lines;
    {
        StartRun("Garage");
        GameManager* gm = run_->FindByPath("GameManager")->GetComponent<GameManager>();
        for (Direction d : {Direction::Damage, Direction::Hp, Direction::Laser, Direction::Guns,
                            Direction::Missiles})
            lines.push_back({gm->LineOf(d)->key, *gm->LineOf(d)->prices});
    }
    std::int32_t everything = 0;
    for (const Line& l : lines) everything += std::accumulate(l.prices.begin(), l.prices.end(), 0);
    const std::int32_t start = everything + 7;

    KillTrials trials(100, 515);
    int torn = 0, landed = 0;
    trials.Run(
        [&](int) { StartFresh("Garage", [&] { PrefsStore::SetInt("stars", start); }); },
        [&](const KillTrials::Report& done) {
            std::uint32_t bought = 0;
            for (bool any = true; any;) {
                any = false;
                for (std::size_t i = 0; i < lines.size(); ++i) {
                    const std::string buy =
                        "Garage/Canvas/Upgrades/Line" + std::to_string(i + 1) + "/Buy";
                    const std::int32_t before = PrefsStore::GetInt(lines[i].key, 0);
                    if (before + 1 >= static_cast<std::int32_t>(lines[i].prices.size())) continue;
                    if (!ClickInRun(buy)) ::_exit(7);
                    HeadlessDriver(*run_).Run(1);
                    any = true;
                    done(++bought);
                }
            }
        },
        [&](std::uint32_t acked) {
            data.Reopen();
            std::int64_t spent = 0;
            std::uint32_t purchases = 0;
            for (const Line& l : lines) {
                const std::int32_t level = PrefsStore::GetInt(l.key, 0);
                ASSERT_GE(level, 0);
                ASSERT_LT(level, static_cast<std::int32_t>(l.prices.size()));
                for (std::int32_t k = 1; k <= level; ++k)
                    spent += l.prices[static_cast<std::size_t>(k)];
                purchases += static_cast<std::uint32_t>(level);
            }
            const std::int64_t stars = PrefsStore::GetInt("stars", -1);
            if (stars + spent != start) ++torn;
            EXPECT_EQ(stars + spent, start)
                << "a half-saved purchase: " << PrefsStore::Dump().dump();
            EXPECT_GE(purchases, acked);
            EXPECT_LE(purchases, acked + 1);
            landed += purchases > 0;
        });
    EXPECT_EQ(torn, 0) << "of " << trials.Trials() << " kills";
    EXPECT_GT(landed, 0) << "no purchase ever completed";
}

// The end of a won level: its stars and the next level's unlock. The child
// wins the level again and again, each time with one star and as the
// highest unlocked level, so that each end adds one star and one level.
TEST_F(PurchaseKill, ALevelEndIsNeverHalfSaved) {
    const std::int32_t start = 100;
    data.Reopen();
    PrefsStore::SetInt("stars", start);
    StartRun("Scene_1");
    auto state = [&] { return PrefsStore::GetInt("stars", 0) - start; };
    KillTrials trials(100, 717);
    int torn = 0;
    std::uint32_t known = 0;
    trials.Run(
        nullptr,
        [&](const KillTrials::Report& done) {
            data.Reopen();
            GameController* gc = run_->FindByPath("GameController")->GetComponent<GameController>();
            gc->UpdatePrefs();
            for (std::uint32_t n = static_cast<std::uint32_t>(state()) + 1;; ++n) {
                gc->thisLevel = gc->level;
                gc->star = 1;
                gc->EndGame(true);
                done(n);
            }
        },
        [&](std::uint32_t acked) {
            acked = std::max(acked, known);
            data.Reopen();
            const std::int32_t ends = state();
            const std::int32_t level = PrefsStore::GetInt("level", 1);
            const bool whole = level == ends + 1;
            EXPECT_TRUE(whole) << "a half-saved level end: " << PrefsStore::Dump().dump();
            EXPECT_GE(ends, static_cast<std::int32_t>(acked));
            EXPECT_LE(ends, static_cast<std::int32_t>(acked) + 1);
            known = static_cast<std::uint32_t>(ends);
            if (!whole) {
                // Counted; the next child starts from a whole state again.
                ++torn;
                PrefsStore::SetInt("stars", start + level - 1);
                known = static_cast<std::uint32_t>(level - 1);
            }
        });
    EXPECT_EQ(torn, 0) << "of " << trials.Trials() << " kills";
    EXPECT_GT(known, 0u) << "no level end ever completed";
}

// The shop's random unlock, one a frame, until every skin is owned.
TEST_F(PurchaseKill, ASkinUnlockIsNeverHalfSaved) {
    const std::int32_t price = ShopManager::UNLOCK_RANDOM_PRICE;
    const std::int32_t start = price * 8 + 7;
    KillTrials trials(100, 616);
    int torn = 0, landed = 0;
    trials.Run(
        [&](int) {
            StartFresh("Shop", [&] {
                UserData rec;
                rec.coins = start;
                PrefsStore::SetString("user.dat", JsonRecord::Write(rec));
            });
        },
        [&](const KillTrials::Report& done) {
            for (std::uint32_t n = 1; ClickInRun("Shop/Canvas/UnlockButton"); ++n) {
                HeadlessDriver(*run_).Run(1);
                done(n);
            }
        },
        [&](std::uint32_t acked) {
            data.Reopen();
            auto profile = JsonRecord::Read<UserData>(PrefsStore::GetString("user.dat"));
            auto shop = JsonRecord::Read<ShopManager::ShopSave>(PrefsStore::GetString("shop_save"));
            ASSERT_TRUE(profile && shop) << PrefsStore::Dump().dump();
            ASSERT_FALSE(shop->owned.empty()) << "the first skin is owned from the start";
            const auto unlocked = static_cast<std::uint32_t>(shop->owned.size() - 1);
            const bool whole =
                profile->coins + price * static_cast<std::int32_t>(unlocked) == start &&
                PlayerSkinName(profile->currentSkin) == shop->currentSkin;
            if (!whole) ++torn;
            EXPECT_TRUE(whole) << "a half-saved unlock: " << PrefsStore::Dump().dump();
            EXPECT_GE(unlocked, acked);
            EXPECT_LE(unlocked, acked + 1);
            landed += unlocked > 0;
        });
    EXPECT_EQ(torn, 0) << "of " << trials.Trials() << " kills";
    EXPECT_GT(landed, 0) << "no unlock ever completed";
}

}  // namespace purchase_kill_test
