// The level list: one button per level scene among the assets, locked
// beyond the unlocked level, the hint at level 2, and the scroll position
// kept across visits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

#include "engine/render/offscreen.h"
#include "platform/assets.h"
#include "progression/level_manager.h"
#include "support/game_fixture.h"

namespace {

// The game's own assets: it ships twenty level scenes, and the list shows them all.
class LevelSelectTest : public testsupport::GameFixture {
protected:
    static constexpr int kLevels = 20;

    void Enter() {
        Load("Level");
        Frames(1);
    }
    static std::string Button(int n) {
        return "LevelManager/Canvas/List/Content/Level" + std::to_string(n);
    }
    ScrollRect* List() { return Get<ScrollRect>("LevelManager/Canvas/List"); }
    bool HintShown() { return At("LevelManager/Canvas/List/Content/Hint")->ActiveSelf(); }
};

TEST_F(LevelSelectTest, OneButtonPerLevelScene) {
    EXPECT_EQ(LevelManager::CountLevelScenes(), kLevels);
    Enter();
    for (int n = 1; n <= kLevels; ++n) {
        ASSERT_NE(At(Button(n)), nullptr) << n;
        EXPECT_EQ(LabelAt(Button(n) + "/Text"), std::to_string(n));
        EXPECT_EQ(Get<SelectLevelButton>(Button(n))->levelButton, n);
    }
    EXPECT_EQ(At(Button(kLevels + 1)), nullptr);
}

// Which buttons work for the saved level, and when the hint shows.
TEST_F(LevelSelectTest, UnlockedButtonsAndTheHint) {
    constexpr int kAbsent = 12345;  // first start
    // A stored level below 1 counts as 1: level 1 always works.
    struct Case {
        int saved;
        int open;  // buttons 1..open work
        bool hint;
    } cases[] = {
        {kAbsent, 1, false},  {1, 1, false}, {2, 2, true},     {3, 3, false},
        {99, kLevels, false}, {0, 1, false}, {-300, 1, false}, {-2147483647 - 1, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        PrefsStore::DeleteAll();
        if (c.saved != kAbsent) PrefsStore::SetInt("level", c.saved);
        Enter();
        for (int n = 1; n <= kLevels; ++n) {
            SCOPED_TRACE(n);
            const bool open = n <= c.open;
            EXPECT_EQ(Get<::Button>(Button(n))->IsInteractable(), open);
            EXPECT_EQ(At(Button(n) + "/Lock")->ActiveSelf(), !open);
            const Color label = Get<Text>(Button(n) + "/Text")->color;
            if (open)
                EXPECT_EQ(label, (Color{1, 1, 1, 1}));
            else
                EXPECT_EQ(label, (Color{0.5f, 0.36f, 0.2f, 1}));
        }
        EXPECT_EQ(HintShown(), c.hint);
    }
}

// The relative luminance of a colour in 0..255 (sRGB), and the contrast of
// two, 1 (none) to 21.
double Luminance(int r, int g, int b) {
    auto lin = [](int c) {
        const double v = c / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}
double Contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// A locked level's dimmed number reads clearly on its tile (a contrast of at
// least 3, large text's measure), and the list runs to the view's edges, at
// a phone's usual sizes: a button past the edge is cut there, with nothing
// drawn behind the list.
TEST_F(LevelSelectTest, LockedNumbersReadAndTheListReachesTheEdges) {
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{2400, 1080}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        Screen::SetSize(w, h);
        Enter();
        const Rect view = Get<RectTransform>("LevelManager/Canvas/List")->GetScreenRect();
        EXPECT_FLOAT_EQ(view.x, 0);
        EXPECT_FLOAT_EQ(view.width, float(w));
        for (Transform* t : At("LevelManager/Canvas")->transform->Children()) {
            auto* image = t->gameObject->GetComponent<Image>();
            EXPECT_FALSE(image && !image->sprite && t->gameObject->name != "List")
                << t->gameObject->name << ": a plain band behind the list";
        }
        OffscreenRenderer renderer;
        std::string error;
        ASSERT_TRUE(renderer.SetSize(w, h, error)) << error;
        renderer.Render(world);
        SDL_Surface* s = renderer.Surface();
        const Color ink = Get<Text>(Button(2) + "/Text")->color;
        const double label = Luminance(int(ink.r * 255), int(ink.g * 255), int(ink.b * 255));
        // The tile beside the number, left of it, at its height.
        const Rect tile = Get<RectTransform>(Button(2))->GetScreenRect();
        const int x = int(tile.x + tile.width * 0.14f), y = int(float(h) - tile.Center().y);
        const auto* px =
            static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
        Uint32 p = 0;
        std::memcpy(&p, px, s->format->BytesPerPixel);
        Uint8 r, g, b;
        SDL_GetRGB(p, s->format, &r, &g, &b);
        EXPECT_GE(Contrast(label, Luminance(r, g, b)), 3.0)
            << "the tile under the number: " << int(r) << "," << int(g) << "," << int(b);
    }
}

TEST_F(LevelSelectTest, AnOpenButtonStartsItsLevel) {
    PrefsStore::SetInt("level", 3);
    Enter();
    EXPECT_FALSE(Click(Button(4)));
    Frames(1);
    EXPECT_EQ(world.ActiveSceneName(), "Level");
    ASSERT_TRUE(Click(Button(3)));
    Frames(1);
    EXPECT_EQ(world.ActiveSceneName(), "Scene_3");
}

// The list opens at its left end; the position it last reported is stored
// on leaving and restored on the next visit, also when that visit does not
// scroll.
TEST_F(LevelSelectTest, TheScrollPositionIsKeptAcrossVisits) {
    Enter();
    EXPECT_FLOAT_EQ(List()->HorizontalNormalizedPosition(), 0);
    List()->SetHorizontalNormalizedPosition(0.6f);
    Load("Garage");
    EXPECT_FLOAT_EQ(PrefsStore::GetFloat("levelSlider"), 0.6f);
    Enter();
    EXPECT_NEAR(List()->HorizontalNormalizedPosition(), 0.6f, 1e-4);
    Load("Garage");
    EXPECT_NEAR(PrefsStore::GetFloat("levelSlider"), 0.6f, 1e-4);
    Enter();
    EXPECT_NEAR(List()->HorizontalNormalizedPosition(), 0.6f, 1e-4);
}

// A stored position that is not a number in [0, 1] puts the list at an end.
TEST_F(LevelSelectTest, AStrangeStoredPositionIsClamped) {
    struct Case {
        float stored, shown;
    } cases[] = {{std::numeric_limits<float>::quiet_NaN(), 0},
                 {-3, 0},
                 {7, 1},
                 {std::numeric_limits<float>::infinity(), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        LoadText(R"({"objects":[]})");  // the list of the last round stores its own position
        PrefsStore::SetFloat("levelSlider", c.stored);
        Enter();
        EXPECT_FLOAT_EQ(List()->HorizontalNormalizedPosition(), c.shown);
    }
}

// With the game's own assets: one button per level scene that ships.
class ShippedLevelsTest : public testsupport::GameFixture {};

TEST_F(ShippedLevelsTest, TheListHasAButtonForEachShippedLevel) {
    int shipped = 0;
    while (Assets::Exists("scenes/Scene_" + std::to_string(shipped + 1) + ".json")) ++shipped;
    ASSERT_GE(shipped, 1);
    Load("Level");
    Frames(1);
    auto* content = At("LevelManager/Canvas/List/Content");
    EXPECT_EQ(static_cast<int>(content->GetComponentsInChildren<SelectLevelButton>().size()),
              shipped);
}

}  // namespace
