// What a player sees on the game's screens at 1280x720, checked in the drawn
// pixels:
// - every counter stays inside its box however large its value grows (saved
//   counters saturate at 2^31 - 1): it is drawn whole, smaller, within its
//   rectangle. Checked twice over: the text's width at the size it is drawn
//   at, by the engine's own measurement, and the pixels the label inks, which
//   all lie inside its rectangle;
// - labels stand clear of the icons and buttons beside them, also at their
//   longest; the shop's coins as clear of their icon as the garage's stars;
// - the host's dialogs centre their title in the panel's title band.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/offscreen.h"
#include "engine/render/sdl_painter.h"
#include "host/desktop_host.h"
#include "match/game_controller.h"
#include "platform/prefs.h"
#include "progression/game_manager.h"
#include "progression/upgrade_button.h"
#include "support/game_fixture.h"
#include "support/pixels.h"

namespace screen_layout_test {

const std::string kMax = std::to_string(INT_MAX);

struct Label {
    const char* scene;
    const char* path;
    // Puts the huge value there: before the scene loads (the saved values),
    // and after its first frames.
    std::function<void()> before;
    std::function<void(World&)> after;
    std::string shows;  // the label's text then
};

void SaveStars(std::int32_t v) {
    PrefsStore::SetInt("stars", v);
}
void SaveLevel(std::int32_t v) {
    PrefsStore::SetInt("level", v);
}
void SaveProfile(const std::string& record) {
    PrefsStore::SetString("user.dat", record);
}
// The profile at the last level an int holds.
void SaveLastLevel() {
    SaveProfile(R"({"level":2147483647})");
}

GameController* Match() {
    return GameController::Find();
}
// Every price in the garage's table `prices` (the scene's tuning) the most an
// int holds, shown at once on the line's buy button.
void AskTheMost(World& w, std::vector<std::int32_t> GameManager::*prices, const std::string& line) {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    (gm->*prices).assign((gm->*prices).size(), INT_MAX);
    if (GameObject* o = w.FindByPath("Garage/Canvas/Upgrades/" + line + "/Buy"))
        if (auto* b = o->GetComponent<UpgradeButton>()) b->UpdateUpgradeButton();
}
void Press(World& w, const std::string& button) {
    if (GameObject* o = w.FindByPath(button))
        if (auto* b = o->GetComponent<Button>()) b->Click();
}

const std::vector<Label>& Labels() {
    static const std::vector<Label> labels = {
        {"Garage", "Garage/Canvas/Stars/Text", [] { SaveStars(INT_MAX); }, {}, "星星: " + kMax},
        {"Garage", "Garage/Canvas/RewardButton/Text", [] { SaveLevel(INT_MAX); }, {}, "+ " + kMax},
        // The reward video, watched at once on a desktop, sums up to the limit.
        {"Garage", "Garage/Canvas/Stars/Text", [] { SaveStars(INT_MAX - 50); },
         [](World& w) {
             Press(w, "Garage/Canvas/RewardButton");
             HeadlessDriver(w).Run(2);
         },
         "星星 " + kMax},
        // A price table of the scene's tuning that asks the most an int holds.
        {"Garage",
         "Garage/Canvas/Upgrades/Line1/Buy/Text",
         {},
         [](World& w) { AskTheMost(w, &GameManager::damagePrice, "Line1"); },
         kMax},
        {"Scene_1",
         "GameController/HUD/Score/Text",
         {},
         [](World&) { Match()->AddScore(INT_MAX); },
         "分数: " + kMax},
        {"Scene_1",
         "GameController/HUD/Star/Text",
         {},
         [](World&) { Match()->AddStar(INT_MAX); },
         "星星: " + kMax},
        {"Scene_1",
         "GameController/HUD/ResultPanel/Box/TotalScore",
         {},
         [](World& w) {
             Match()->AddScore(INT_MAX);
             Match()->EndGame(true);
             HeadlessDriver(w).Run(120);  // the panel's entry, to its end
         },
         "分数: " + kMax},
        {"Scene_1",
         "GameController/HUD/ResultPanel/Box/TotalStar",
         {},
         [](World& w) {
             Match()->AddStar(INT_MAX);
             Match()->EndGame(false);
             HeadlessDriver(w).Run(120);
         },
         "星星: " + kMax},
        {"Shop", "HUD/Canvas/Coins/Text", [] { SaveProfile(R"({"coins":2147483647})"); }, {}, kMax},
        // The chapter of the last level an int holds: its neighbours lie beyond.
        {"Shop", "HUD/Canvas/LevelBar/Dots/Dot1/Number", SaveLastLevel, {}, "2147483646"},
        {"Shop", "HUD/Canvas/LevelBar/Dots/Dot2/Number", SaveLastLevel, {}, kMax},
        {"Shop", "HUD/Canvas/LevelBar/Dots/Dot3/Number", SaveLastLevel, {}, "2147483648"},
        {"Shop", "HUD/Canvas/LevelBar/Dots/Dot4/Number", SaveLastLevel, {}, "2147483649"},
    };
    return labels;
}

class ScreenLayout : public testsupport::GameFixture {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(renderer.SetSize(1280, 720, error)) << error;
    }
    // The view as RGB bytes.
    std::vector<Uint8> Picture() {
        renderer.Render(world);
        return testsupport::RgbBytes(renderer.Surface());
    }
    // The pixels (x right, y down from the top left) that change when `hide`
    // runs, put back by `show`: what one widget draws.
    struct Ink {
        std::vector<std::pair<int, int>> pixels;
        int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
        // The bounding boxes of both, `gap` pixels apart at least, on one axis.
        [[nodiscard]] bool ApartFrom(const Ink& o, int gap) const {
            return minX > o.maxX + gap || o.minX > maxX + gap || minY > o.maxY + gap ||
                   o.minY > maxY + gap;
        }
    };
    Ink InkOf(const std::function<void()>& hide, const std::function<void()>& show) {
        // Art settles on its drawn sizes first: a size that holds gets its
        // own raster after the frames a growing size is drawn from a near one.
        for (int i = 0; i < SdlPainter::kFramesBeforeRaster + 2; ++i) renderer.Render(world);
        const std::vector<Uint8> with = Picture();
        hide();
        const std::vector<Uint8> without = Picture();
        show();
        Ink ink;
        if (with.size() != without.size()) return ink;
        for (int y = 0; y < 720; ++y)
            for (int x = 0; x < 1280; ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * 1280 + x) * 3;
                if (std::memcmp(&with[i], &without[i], 3) == 0) continue;
                ink.pixels.emplace_back(x, y);
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y);
                ink.maxY = std::max(ink.maxY, y);
            }
        return ink;
    }
    Ink InkOfText(Text* t) {
        const std::string text = t->text;
        return InkOf([t] { t->text.clear(); }, [t, text] { t->text = text; });
    }
    Ink InkOfObject(GameObject* o) {
        return InkOf([o] { o->SetActive(false); }, [o] { o->SetActive(true); });
    }

    OffscreenRenderer renderer;
};

class LabelFitTest : public ScreenLayout, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(LabelFitTest, AHugeValueStaysInsideItsBox) {
    const Label& l = Labels().at(GetParam());
    SCOPED_TRACE(testing::Message() << l.scene << ": " << l.path);
    if (l.before) l.before();
    Load(l.scene);
    Frames(2);
    if (l.after) l.after(world);
    Frames(2);
    Text* t = Get<Text>(l.path);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->text, l.shows);
    auto* rt = Get<RectTransform>(l.path);
    ASSERT_NE(rt, nullptr);
    ASSERT_TRUE(At(l.path)->ActiveInHierarchy());
    const Rect box = rt->GetScreenRect();

    const Ink ink = InkOfText(t);
    const float top = 720 - (box.y + box.height);
    int outside = 0;
    for (auto [x, y] : ink.pixels)
        // A pixel's worth of rounding at the edges.
        if (x < box.x - 1 || x >= box.x + box.width + 1 || y < top - 1 || y >= top + box.height + 1)
            ++outside;
    EXPECT_GT(ink.pixels.size(), 100u) << "the label is drawn";
    EXPECT_EQ(outside, 0) << "ink from x " << ink.minX << " to " << ink.maxX << ", the box from "
                          << box.x << " to " << box.x + box.width;

    // Whole, not cut: its width at the size drawn is within the box.
    const Text::Fit fit = t->LastFit();
    EXPECT_FALSE(fit.cut);
    EXPECT_GE(fit.pixelSize, t->minFontSize);
    EXPECT_LE(renderer.GetPainter()->MeasureText(t->text, fit.pixelSize), box.width);

    // Fitted once: frame after frame the label is drawn from the same raster.
    const long long rasters = renderer.GetPainter()->TextRasterCount();
    for (int i = 0; i < 3; ++i) renderer.Render(world);
    EXPECT_EQ(renderer.GetPainter()->TextRasterCount(), rasters);
    EXPECT_EQ(t->LastFit().pixelSize, fit.pixelSize);
}

INSTANTIATE_TEST_SUITE_P(Counters, LabelFitTest, ::testing::Range<std::size_t>(0, Labels().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             const Label& l = Labels().at(info.param);
                             std::string name = std::string(l.scene) + "_" + l.path;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name + "_" + std::to_string(info.param);
                         });

// The clear columns between a pill's icon and the first ink of its number.
TEST_F(ScreenLayout, TheShopsCoinsStandAsClearOfTheirIconAsTheGaragesStars) {
    auto gap = [this](const std::string& scene, const std::string& pill) {
        Load(scene);
        Frames(2);
        GameObject* icon = At(pill + "/Icon");
        Text* label = Get<Text>(pill + "/Text");
        EXPECT_NE(icon, nullptr) << pill;
        EXPECT_NE(label, nullptr) << pill;
        if (!icon || !label) return -1;
        const Ink art = InkOfObject(icon);
        const Ink number = InkOfText(label);
        EXPECT_FALSE(art.pixels.empty()) << pill;
        EXPECT_FALSE(number.pixels.empty()) << pill;
        return number.minX - art.maxX - 1;
    };
    const int stars = gap("Garage", "Garage/Canvas/Stars");
    const int coins = gap("Shop", "HUD/Canvas/Coins");
    EXPECT_GE(stars, 2);
    // The round coin meets the number along its whole edge, the star only at
    // a point: its number stands a little further off to look as clear.
    EXPECT_GE(coins, stars) << "the stars' gap is " << stars << " pixels";
    EXPECT_LE(coins, stars + 3) << "the stars' gap is " << stars << " pixels";
}

// A label and what stands beside it: their inks at least 2 pixels apart, the
// label at its longest.
struct Apart {
    const char* what;
    const char* scene;
    std::function<void()> before;
    std::function<void(World&)> after;
    const char* label;
    const char* other;
};

const std::vector<Apart>& Aparts() {
    static const std::vector<Apart> cases = {
        {"the garage's offer and the video icon",
         "Garage",
         [] { SaveLevel(INT_MAX); },
         {},
         "Garage/Canvas/RewardButton/Text",
         "Garage/Canvas/RewardButton/Video"},
        {"the garage's offer and its star",
         "Garage",
         [] { SaveLevel(INT_MAX); },
         {},
         "Garage/Canvas/RewardButton/Text",
         "Garage/Canvas/RewardButton/Star"},
        {"a price and its star",
         "Garage",
         {},
         [](World& w) { AskTheMost(w, &GameManager::hpPrice, "Line2"); },
         "Garage/Canvas/Upgrades/Line2/Buy/Text",
         "Garage/Canvas/Upgrades/Line2/Buy/Star"},
        {"the stars and their icon",
         "Garage",
         [] { SaveStars(INT_MAX); },
         {},
         "Garage/Canvas/Stars/Text",
         "Garage/Canvas/Stars/Icon"},
        {"the garage's message and the shop button",
         "Garage",
         {},
         [](World& w) { Press(w, "Garage/Canvas/Upgrades/Line4/Buy"); },  // too few stars
         "Garage/Canvas/Message",
         "Garage/Canvas/ShopButton"},
        {"the coins and their icon",
         "Shop",
         [] { SaveProfile(R"({"coins":2147483647})"); },
         {},
         "HUD/Canvas/Coins/Text",
         "HUD/Canvas/Coins/Icon"},
        {"the shop's offer and its coin",
         "Shop",
         {},
         {},
         "Shop/Canvas/CoinButton/Text",
         "Shop/Canvas/CoinButton/Coin"},
        {"the score and its icon",
         "Scene_1",
         {},
         [](World&) { Match()->AddScore(INT_MAX); },
         "GameController/HUD/Score/Text",
         "GameController/HUD/Score/Icon"},
        {"the stars and their icon",
         "Scene_1",
         {},
         [](World&) { Match()->AddStar(INT_MAX); },
         "GameController/HUD/Star/Text",
         "GameController/HUD/Star/Icon"},
        {"a locked level's two digits and its padlock",
         "Level",
         {},
         [](World& w) {
             // The last tile in view.
             if (GameObject* o = w.FindByPath("LevelManager/Canvas/List"))
                 if (auto* s = o->GetComponent<ScrollRect>()) s->SetHorizontalNormalizedPosition(1);
         },
         "LevelManager/Canvas/List/Content/Level20/Text",
         "LevelManager/Canvas/List/Content/Level20/Lock/Padlock"},
        {"the range's name and the edge of its badge",
         "Range",
         {},
         {},
         "GameController/HUD/TimeBar/Label",
         "GameController/HUD/TimeBar/Label"},
    };
    return cases;
}

class ApartTest : public ScreenLayout, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(ApartTest, ALabelStandsClearOfWhatIsBesideIt) {
    const Apart& c = Aparts().at(GetParam());
    SCOPED_TRACE(c.what);
    if (c.before) c.before();
    Load(c.scene);
    Frames(2);
    if (c.after) c.after(world);
    Frames(2);
    GameObject* label = At(c.label);
    GameObject* other = At(c.other);
    ASSERT_NE(label, nullptr) << c.label;
    ASSERT_NE(other, nullptr) << c.other;
    ASSERT_TRUE(label->ActiveInHierarchy()) << c.label;
    Text* text = label->GetComponent<Text>();
    ASSERT_NE(text, nullptr) << c.label;
    const Ink words = InkOfText(text);
    ASSERT_FALSE(words.pixels.empty());
    if (label == other) {
        // The text and its own box's edge: the ink of the box's art where the
        // text runs, left and right of it.
        const Ink box = InkOf([label] { label->GetComponent<Image>()->SetEnabled(false); },
                              [label] { label->GetComponent<Image>()->SetEnabled(true); });
        ASSERT_FALSE(box.pixels.empty());
        EXPECT_GE(words.minX - box.minX, 10) << "room at the badge's left end";
        EXPECT_GE(box.maxX - words.maxX, 10) << "room at the badge's right end";
        return;
    }
    const Ink beside = InkOfObject(other);
    ASSERT_FALSE(beside.pixels.empty());
    EXPECT_TRUE(words.ApartFrom(beside, 2))
        << "the text's ink spans x " << words.minX << ".." << words.maxX << ", y " << words.minY
        << ".." << words.maxY << "; the other's x " << beside.minX << ".." << beside.maxX << ", y "
        << beside.minY << ".." << beside.maxY;
}

INSTANTIATE_TEST_SUITE_P(Screens, ApartTest, ::testing::Range<std::size_t>(0, Aparts().size()));

// An upgrade line's bar at a low, a middle and the top level: its fill keeps
// inside the bar's dark rim, its rounded left end too.
TEST_F(ScreenLayout, AnUpgradeBarsFillStaysInsideItsRim) {
    const std::string bar = "Garage/Canvas/Upgrades/Line1/Level";
    for (int level : {1, 4, 9}) {
        SCOPED_TRACE(testing::Message() << "damage level " << level);
        PrefsStore::SetInt("damage", level);
        Load("Garage");
        Frames(2);
        Image* back = Get<Image>(bar);
        GameObject* fill = At(bar + "/Fill");
        ASSERT_NE(back, nullptr);
        ASSERT_NE(fill, nullptr);
        const Ink rim =
            InkOf([back] { back->SetEnabled(false); }, [back] { back->SetEnabled(true); });
        const Ink inside = InkOfObject(fill);
        ASSERT_FALSE(rim.pixels.empty());
        ASSERT_FALSE(inside.pixels.empty());
        EXPECT_GE(inside.minX - rim.minX, 2) << "the fill's left end";
        EXPECT_GE(inside.minY - rim.minY, 2) << "the fill's top";
        EXPECT_GE(rim.maxY - inside.maxY, 2) << "the fill's bottom";
        EXPECT_GE(rim.maxX - inside.maxX, 2) << "the fill's right end";
        // The fill's length follows the level (9 the top).
        EXPECT_NEAR(inside.maxX - rim.minX, (rim.maxX - rim.minX) * level / 9.0f, 6);
    }
}

// The privacy and age dialogs, drawn by the desktop host over the start
// screen, centre their white title in the panel's blue band, as the game's
// own panels do (the band is 6 to 110 of the panel art's 440 pixels down).
TEST_F(ScreenLayout, TheHostsDialogsCentreTheirTitleInTheBand) {
    Load("MainMenu");
    Frames(2);
    for (const char* button : {"MainMenu/Canvas/PrivacyButton", "MainMenu/Canvas/AgeButton"}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(Click(button));
        Frames(2);
        ASSERT_TRUE(DesktopHost::Shared()->GetDialog().shown);
        const HostOverlayLayout l = HostOverlayLayout::For(1280, 720);
        const std::vector<Uint8> rgb = Picture();
        int top = 1 << 30, bottom = -1;
        for (int y = static_cast<int>(l.dialog.y); y < static_cast<int>(l.dialog.y + 110); ++y)
            for (int x = static_cast<int>(l.dialog.x + 100); x < l.dialog.x + l.dialog.w - 100;
                 ++x) {
                const Uint8* p = &rgb[(static_cast<std::size_t>(y) * 1280 + x) * 3];
                if (p[0] > 235 && p[1] > 235 && p[2] > 235) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        ASSERT_GE(bottom, top) << "a white title in the band";
        EXPECT_NEAR((top + bottom) / 2.0, l.dialog.y + 58, 4)
            << "the title's ink runs " << top - l.dialog.y << " to " << bottom - l.dialog.y
            << " down the panel";
        PressBack();
        Frames(2);
        ASSERT_FALSE(DesktopHost::Shared()->GetDialog().shown);
    }
}

}  // namespace screen_layout_test
