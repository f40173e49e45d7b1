// The desktop window on SDL's dummy video driver: pausing on focus loss and
// the requests to draw a paused window again.
#include <gtest/gtest.h>

#include "engine/render/game_window.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

void Send(SDL_WindowEventID what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(what);
    SDL_PushEvent(&e);
}

TEST(GameWindow, FocusLossSuspendsAndALostPictureAsksForARepaint) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    {
        GameWindow window;
        std::string error;
        ASSERT_TRUE(window.Open("render test", 320, 180, error)) << error;
        window.Poll();
        (void)window.TakeRepaint();  // whatever opening the window reported
        EXPECT_FALSE(window.Suspended());

        Send(SDL_WINDOWEVENT_FOCUS_LOST);
        window.Poll();
        EXPECT_TRUE(window.Suspended());
        EXPECT_FALSE(window.TakeRepaint());
        for (SDL_WindowEventID lost :
             {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOWEVENT_RESTORED}) {
            Send(lost);
            window.Poll();
            EXPECT_TRUE(window.TakeRepaint()) << lost;
            EXPECT_FALSE(window.TakeRepaint()) << "asked once per loss";
        }
        World world;
        bool drawn = false;
        window.Render(world, [&](Painter& p) { drawn = p.Width() == 320 && p.Height() == 180; });
        EXPECT_TRUE(drawn) << "the overlay is drawn over the game view";

        Send(SDL_WINDOWEVENT_FOCUS_GAINED);
        window.Poll();
        EXPECT_FALSE(window.Suspended());
    }
    Screen::SetSize(1280, 720);
}

}  // namespace
