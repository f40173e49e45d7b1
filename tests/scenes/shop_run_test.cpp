// The skin shop played from outside through the automation protocol: three
// coin rewards pay for a random unlock, which shows the new skin's model on
// the preview; a restart of the program keeps the skin, selected and shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/game_fixture.h"
#include "../support/program.h"

using testsupport::FieldOf;
using testsupport::Json;
using testsupport::Ok;
using testsupport::Program;

namespace shop_run_test {

// The order matters: Selected turns a skin's position here into its cell number, and Shown returns
// names in this order.
const std::vector<std::string> kSkins = {"Default",  "DJ",          "Lee",
                                         "Police",   "FireFighter", "FootballPlayer",
                                         "Gardener", "Nurse",       "Worker"};

class ShopRun : public testsupport::GameFixture {
protected:
    static void Click(Program& p, const std::string& path) {
        Ok(p, {{"cmd", "click"}, {"path", path}});
    }
    static void Step(Program& p, int frames) { Ok(p, {{"cmd", "step"}, {"frames", frames}}); }
    // The preview models on show.
    static std::vector<std::string> Shown(Program& p) {
        // One find request goes out per skin, and all matches are kept, so a test can tell a
        // single model on show from two left on together.
        std::vector<std::string> out;
        for (const std::string& s : kSkins)
            if (Ok(p, {{"cmd", "find"}, {"path", "Preview/" + s}})["activeSelf"] == true)
                out.push_back(s);
        return out;
    }
    // Cells count from 1 and the list from 0, so "Lee" at index 2 is looked up as Cell3. A name
    // outside the list gives false without asking the program.
    static bool Selected(Program& p, const std::string& skin) {
        for (std::size_t i = 0; i < kSkins.size(); ++i)
            if (kSkins[i] == skin)
                return Ok(p, {{"cmd", "find"},
                              {"path", "Shop/Canvas/Skins/Cell" + std::to_string(i + 1) +
                                           "/Selected"}})["activeSelf"] == true;
        return false;
    }
    // Both runs of the program take these same arguments; the shared data folder is what carries
    // the save from the first run to the second.
    std::vector<std::string> Args() const {
        return {"--automation", "--scene", "Shop", "--data-dir", dataDir.string(), "--seed", "21"};
    }
};

TEST_F(ShopRun, ThreeCoinRewardsBuyASkinThatARestartKeeps) {
    std::string skin;
    {
        // This block's end destroys the first program before the second one starts on the same
        // data folder.
        Program p(Args());
        ASSERT_TRUE(p.Started());
        Step(p, 1);
        EXPECT_EQ(Shown(p), std::vector<std::string>{"Default"});
        EXPECT_EQ(FieldOf(p, "Shop/Canvas/UnlockButton", "Button", "interactable"), false);
        for (int i = 0; i < 3; ++i) Click(p, "Shop/Canvas/CoinButton");
        Step(p, 30);
        EXPECT_EQ(FieldOf(p, "HUD/Canvas/Coins/Text", "Text", "text"), "1500");
        EXPECT_EQ(FieldOf(p, "Shop/Canvas/UnlockButton", "Button", "interactable"), true);
        // The notice is judged by its x scale, not by an active flag: above 0.5 counts as up,
        // exactly 0 as down.
        Json notice = FieldOf(p, "HUD/Canvas/ShopButton/Notice", "Transform", "localScale");
        EXPECT_GT(notice[0].get<float>(), 0.5f)
            << "the entry button's notice is up: " << notice.dump();

        Click(p, "Shop/Canvas/UnlockButton");
        Step(p, 30);
        const std::vector<std::string> shown = Shown(p);
        // An assertion, since shown[0] needs an element; exactly one also proves that the Default
        // model gave way.
        ASSERT_EQ(shown.size(), 1u);
        skin = shown[0];
        EXPECT_NE(skin, "Default");
        EXPECT_TRUE(Selected(p, skin));
        EXPECT_FALSE(Selected(p, "Default"));
        EXPECT_EQ(FieldOf(p, "HUD/Canvas/Coins/Text", "Text", "text"), "0");
        EXPECT_EQ(FieldOf(p, "Shop/Canvas/UnlockButton", "Button", "interactable"), false);
        EXPECT_EQ(FieldOf(p, "HUD/Canvas/ShopButton/Notice", "Transform", "localScale")[0], 0.0)
            << "the notice is down";
        Json prefs = Ok(p, {{"cmd", "prefs"}})["prefs"];
        // Compared as exact text, so key order and spacing count: for "Lee" it is
        // {"owned":["Default","Lee"],"currentSkin":"Lee"}.
        EXPECT_EQ(prefs["shop_save"]["value"],
                  R"({"owned":["Default",")" + skin + R"("],"currentSkin":")" + skin + R"("})");
        Ok(p, {{"cmd", "quit"}});
        EXPECT_EQ(p.Wait(), 0);
    }
    Program again(Args());
    ASSERT_TRUE(again.Started());
    Step(again, 1);
    // The first run opened on Default, so the bought skin showing here must come from the saved
    // data.
    EXPECT_EQ(Shown(again), std::vector<std::string>{skin});
    EXPECT_TRUE(Selected(again, skin));
    EXPECT_EQ(FieldOf(again, "HUD/Canvas/Coins/Text", "Text", "text"), "0");
    EXPECT_EQ(FieldOf(again, "Shop/Canvas/UnlockButton", "Button", "interactable"), false);
}

}  // namespace shop_run_test
