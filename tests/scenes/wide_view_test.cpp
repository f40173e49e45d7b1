// Every screen's scenery covers the whole game view, edge to edge, at the
// landscape shapes phones and tablets have (4:3 to 21:9): a level's sky and
// scrolling layers at every point of their loops, and the menus' still
// landscape, down to the bottom rows, where the ground's strip meets its fill.
// A pixel that changes with the camera's clear colour is one no art covers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/render/offscreen.h"
#include "platform/animation.h"
#include "support/game_fixture.h"
#include "support/pixels.h"

namespace {

struct ViewSize {
    int w, h;
    const char* shape;
};
// The shapes, at the reference height or below it: what covers the view
// follows its shape, and a smaller view keeps the check quick under the
// sanitizers and on arm64 under emulation.
constexpr ViewSize kSizes[] = {
    {1280, 720, "16:9"}, {1170, 540, "19.5:9"}, {1200, 540, "20:9"},
    {1260, 540, "21:9"}, {960, 720, "4:3"},     {1152, 720, "16:10"},
};

class WideViewTest : public testsupport::GameFixture {
protected:
    // The view rendered with the camera cleared to `clear`, as RGB bytes.
    std::vector<Uint8> Picture(OffscreenRenderer& renderer, Color clear) {
        Camera* cam = Camera::Main();
        EXPECT_NE(cam, nullptr);
        if (!cam) return {};
        cam->backgroundColor = clear;
        renderer.Render(world);
        return testsupport::RgbBytes(renderer.Surface());
    }

    // The pixels the scenery leaves bare: those that differ between two
    // renders of the same moment on two clear colours (after the interface's
    // art has settled on its drawn sizes, as it does over a few frames), in the rows from
    // `fromRow` (top 0) down. Summed up by where they are, for the failure
    // message; empty when everything is covered.
    std::string BarePixels(OffscreenRenderer& renderer, const ViewSize& v, int fromRow = 0) {
        // What the last frames changed (a label's new text) settles first.
        for (int i = 0; i < 2; ++i) renderer.Render(world);
        const std::vector<Uint8> a = Picture(renderer, {1, 0, 1, 1});
        const std::vector<Uint8> b = Picture(renderer, {0, 1, 0, 1});
        if (a.size() != b.size() || a.empty()) return "no picture";
        int bare = 0, left = 0, right = 0, bottom = 0;
        for (int y = fromRow; y < v.h; ++y) {
            for (int x = 0; x < v.w; ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * v.w + x) * 3;
                if (std::memcmp(&a[i], &b[i], 3) == 0) continue;
                ++bare;
                left += x < 4;
                right += x >= v.w - 4;
                bottom += y >= v.h - 4;
            }
        }
        if (bare == 0) return "";
        return std::to_string(bare) + " bare pixels (" + std::to_string(left) +
               " in the left edge's columns, " + std::to_string(right) + " in the right's, " +
               std::to_string(bottom) + " in the bottom rows)";
    }

    // The bare pixels of the ground, with the sky behind it hidden: the rows
    // under the ground's top line down to the view's bottom edge, where the
    // front strip meets its fill.
    std::string BareGround(OffscreenRenderer& renderer, const ViewSize& v, const std::string& sky) {
        GameObject* o = At(sky);
        EXPECT_NE(o, nullptr) << sky;
        if (!o) return "no sky";
        o->SetActive(false);
        // The ground's top (where the tank drives) is 1.8 units above the view's bottom of 10.
        std::string bare = BarePixels(renderer, v, v.h - v.h * 17 / 100);
        o->SetActive(true);
        return bare;
    }

    // Loads `scene` into a `v` view.
    void Enter(const std::string& scene, OffscreenRenderer& renderer, const ViewSize& v) {
        Screen::SetSize(v.w, v.h);
        std::string error;
        ASSERT_TRUE(renderer.SetSize(v.w, v.h, error)) << error;
        Load(scene);
        Frames(1);
    }

    // Sets every scrolling layer `phase` (0 to 1) into its loop.
    void ScrollTo(float phase) {
        for (const char* path : {"Background/Back", "Background/Mid", "Background/Front"}) {
            auto* a = Get<Animator>(path);
            ASSERT_NE(a, nullptr) << path;
            const float length = a->controller.ClipLength(a->CurrentClip());
            ASSERT_GT(length, 0) << path;
            // One frame of the right speed lands on the wanted time.
            a->SetSpeed((phase * length - a->ClipTime()) * kFps);
        }
        Frames(1);
        for (const char* path : {"Background/Back", "Background/Mid", "Background/Front"}) {
            auto* a = Get<Animator>(path);
            a->SetSpeed(1);
            EXPECT_NEAR(a->ClipTime() / a->controller.ClipLength(a->CurrentClip()), phase, 1e-3f)
                << path;
        }
    }
};

// A level at the start and the end of its layers' loops (where the two tiles
// sit furthest right and furthest left): the tiles and their repeats leave no
// gap at either edge. All five sceneries (their art's seams) at the widest
// and the tallest shape, one at the others.
TEST_F(WideViewTest, ALevelsSceneryCoversTheViewThroughoutItsLoop) {
    const std::vector<const char*> sceneries = {"Scene_1", "Scene_5", "Scene_9", "Scene_13",
                                                "Scene_17"};
    for (const ViewSize& v : kSizes) {
        const bool everyScenery = v.w * 9 == v.h * 21 || v.w * 3 == v.h * 4;
        OffscreenRenderer renderer;
        for (const char* level : everyScenery ? sceneries : std::vector<const char*>{"Scene_5"}) {
            Enter(level, renderer, v);
            for (float phase : {0.0f, 0.999f}) {
                SCOPED_TRACE(testing::Message() << level << " at " << v.w << "x" << v.h << " ("
                                                << v.shape << "), " << phase << " into the scroll");
                ScrollTo(phase);
                EXPECT_EQ(BarePixels(renderer, v), "");
                EXPECT_EQ(BareGround(renderer, v, "Background/Sky"), "") << "the ground";
            }
        }
    }
}

TEST_F(WideViewTest, TheMenusSceneryCoversTheView) {
    for (const ViewSize& v : kSizes) {
        OffscreenRenderer renderer;
        for (const char* scene : {"MainMenu", "Garage", "Level", "Shop", "Tutorial"}) {
            SCOPED_TRACE(testing::Message()
                         << scene << " at " << v.w << "x" << v.h << " (" << v.shape << ")");
            Enter(scene, renderer, v);
            EXPECT_EQ(BarePixels(renderer, v), "");
            EXPECT_EQ(BareGround(renderer, v, "Scenery/Sky"), "") << "the ground";
        }
    }
}

}  // namespace
