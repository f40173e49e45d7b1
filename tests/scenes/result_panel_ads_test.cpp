// The desktop host's native patch, shown after the tank's death, leaves the
// result panel's two buttons free to press, at every size of the game view.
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

}  // namespace
