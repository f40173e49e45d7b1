// The desktop window on SDL's dummy video driver: pausing on focus loss, the
// requests to draw a paused window again, render resets and low memory.
#include <gtest/gtest.h>

#include "engine/render/game_window.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "render_fixture.h"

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

void SendEvent(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
}

// A phone's renderer loses every texture with its GL context (a device or
// target reset): the window makes each one again, and the picture after is
// the one before. Low memory drops the rasters the picture does not show,
// and the picture stays as it was.
class GameWindowEvents : public rendertest::RenderTest {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        RenderTest::SetUp();
    }
    void TearDown() override { Screen::SetSize(1280, 720); }
};

TEST_F(GameWindowEvents, ResetsMakeEveryTextureAgainAndLowMemoryDropsWhatIsNotShown) {
    GameWindow window;
    std::string error;
    ASSERT_TRUE(window.Open("render test", 320, 180, error)) << error;
    MakeCamera({0.2f, 0.3f, 0.4f, 1});
    MakeSprite("Shown", "rt_halves", {-2, 0, 0}, {2, 2, 1});
    MakeSprite("Wide", "rt_wide", {2, 1, 0}, {1, 1, 1}, {1, 1, 1, 0.5f});
    // Art the scene holds but does not show: a hidden panel's, say.
    MakeSprite("Hidden", "rt_square", {0, -2, 0}, {1, 1, 1})->gameObject->SetActive(false);
    window.Poll();
    for (int i = 0; i < 3; ++i) window.Render(world);
    const SdlPainter& painter = *window.GetPainter();
    const std::size_t held = painter.CachedSpriteCount();
    EXPECT_EQ(held, 3u) << "the hidden art was got ready with the scene";
    SDL_Surface* before = window.ReadPicture();
    ASSERT_NE(before, nullptr);

    for (Uint32 reset : {SDL_RENDER_DEVICE_RESET, SDL_RENDER_TARGETS_RESET}) {
        const int uploads = painter.Totals().uploads;
        SendEvent(reset);
        window.Poll();
        EXPECT_TRUE(window.TakeRepaint()) << reset << ": the picture is drawn again";
        EXPECT_GE(painter.Totals().uploads - uploads, 3) << reset << ": every raster made again";
        EXPECT_EQ(painter.CachedSpriteCount(), held) << reset;
        window.Render(world);
        SDL_Surface* after = window.ReadPicture();
        EXPECT_TRUE(rendertest::SamePixels(before, after)) << reset;
        SDL_FreeSurface(after);
    }

    SendEvent(SDL_APP_LOWMEMORY);
    window.Poll();
    EXPECT_EQ(painter.CachedSpriteCount(), 2u) << "the hidden art's raster is gone";
    const int uploads = painter.Totals().uploads;
    window.Render(world);
    EXPECT_EQ(painter.Totals().uploads, uploads) << "what is shown needed nothing made again";
    SDL_Surface* after = window.ReadPicture();
    EXPECT_TRUE(rendertest::SamePixels(before, after));
    SDL_FreeSurface(after);
    SDL_FreeSurface(before);
}

}  // namespace
