// The desktop host's overlays leave the game's own controls free: the native
// patch, shown after the tank's death, the result panel's two buttons, and a
// toast every button, upgrade row and stick of the screens, at every size of
// the game view.
#include <gtest/gtest.h>

#include "host/desktop_host.h"
#include "match/game_controller.h"
#include "support/game_fixture.h"

namespace {

class ResultPanelAdsTest : public testsupport::GameFixture {};

TEST_F(ResultPanelAdsTest, ThePatchDoesNotCoverTheResultButtons) {
    for (int height : {720, 1080, 405}) {
        const int width = height * 16 / 9;
        SCOPED_TRACE(height);
        Screen::SetSize(width, height);
        Load("LevelBase");
        Frames(1);
        world.Find("GameController")->GetComponent<GameController>()->EndGame(false);
        Frames(1);
        const HostOverlayLayout l = HostOverlayLayout::For(float(width), float(height));
        // The patch with its close button, in game-view pixels (y up).
        const float top = float(height) - (l.patchClose.y < l.patch.y ? l.patchClose.y : l.patch.y);
        for (const char* b : {"NextButton", "ReviveButton"}) {
            const Rect r =
                Get<RectTransform>(std::string("GameController/HUD/ResultPanel/Box/") + b)
                    ->GetScreenRect();
            ASSERT_GT(r.height, 0) << b;
            EXPECT_GT(r.y, top) << b << " starts above the patch's top edge";
        }
    }
}

// A toast shows low in the screen, where a phone shows it, clear of every
// button of the start screen, the garage (and its upgrade rows), the level
// list and a level (its sticks and its result panel included).
TEST_F(ResultPanelAdsTest, AToastCoversNoButtonRowOrStick) {
    const struct {
        const char* scene;
        bool resultPanel;
    } screens[] = {{"MainMenu", false},
                   {"Garage", false},
                   {"Level", false},
                   {"Scene_1", false},
                   {"Scene_1", true}};
    for (int height : {720, 1080}) {
        for (int width : {height * 16 / 9, height * 20 / 9, height * 4 / 3}) {
            Screen::SetSize(width, height);
            const HostOverlayLayout l = HostOverlayLayout::For(float(width), float(height));
            // In game-view pixels (y up).
            const Rect toast{l.toastArea.x, float(height) - l.toastArea.y - l.toastArea.h,
                             l.toastArea.w, l.toastArea.h};
            EXPECT_LT(toast.y + toast.height, height * 0.15f) << "low in the screen";
            for (const auto& s : screens) {
                SCOPED_TRACE(testing::Message()
                             << s.scene << (s.resultPanel ? " with its result" : "") << " at "
                             << width << "x" << height);
                Load(s.scene);
                Frames(1);
                if (s.resultPanel)
                    world.Find("GameController")->GetComponent<GameController>()->EndGame(false);
                Frames(30);
                std::vector<GameObject*> controls;
                for (Component* c : world.Behaviours())
                    if (auto* b = dynamic_cast<Button*>(c); b && b->IsActiveAndEnabled())
                        controls.push_back(b->gameObject);
                for (int i = 1; i <= 5; ++i)
                    if (GameObject* row = At("Garage/Canvas/Upgrades/Line" + std::to_string(i)))
                        controls.push_back(row);
                for (const char* stick : {"LeftStick/Base", "RightStick/Base"})
                    if (GameObject* base = At(std::string("joyStickController/") + stick))
                        controls.push_back(base);
                ASSERT_FALSE(controls.empty());
                for (GameObject* c : controls) {
                    const Rect r = c->GetComponent<RectTransform>()->GetScreenRect();
                    const bool apart = r.x >= toast.x + toast.width || toast.x >= r.x + r.width ||
                                       r.y >= toast.y + toast.height || toast.y >= r.y + r.height;
                    EXPECT_TRUE(apart) << c->transform->Path();
                }
            }
        }
    }
}

}  // namespace
