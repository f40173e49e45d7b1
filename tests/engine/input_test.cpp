// Input state: held keys, per-frame presses, the primary pointer and the
// pointer list as the game reads it during frames.
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "platform/app.h"
#include "platform/input.h"
#include "platform/world.h"

namespace {

// Reads the input in Update, once per frame.
class InputProbe : public Component {
public:
    std::vector<bool> keyDown, keyHeld, back;
    std::vector<std::vector<Input::Pointer>> pointers;
    void Update() override {
        keyDown.push_back(Input::GetKeyDown(Key::A));
        keyHeld.push_back(Input::GetKey(Key::A));
        back.push_back(Input::BackPressed());
        pointers.push_back(Input::Pointers());
    }
};

class InputTest : public ::testing::Test {
protected:
    World world;
    InputProbe* probe = nullptr;
    void SetUp() override {
        InputFeed::Reset();
        probe = world.CreateObject("Probe")->AddComponent<InputProbe>();
    }
    void TearDown() override { InputFeed::Reset(); }
    void Run(int n) { HeadlessDriver(world).Run(n); }
};

using Flags = std::vector<bool>;

}  // namespace

TEST_F(InputTest, AKeyPressCountsInOneFrameWhileHoldingLasts) {
    InputFeed::KeyDown(Key::A);
    Run(3);                      // several frames after one feed, no driver clearing in between
    InputFeed::KeyDown(Key::A);  // a repeat while held is no new press
    Run(1);
    InputFeed::KeyUp(Key::A);
    Run(1);
    EXPECT_EQ(probe->keyDown, (Flags{true, false, false, false, false}));
    EXPECT_EQ(probe->keyHeld, (Flags{true, true, true, true, false}));
}

TEST_F(InputTest, EndFrameClearsPressesAtOnce) {
    InputFeed::KeyDown(Key::Escape);
    EXPECT_TRUE(Input::BackPressed());
    InputFeed::EndFrame();
    EXPECT_FALSE(Input::BackPressed());
    EXPECT_TRUE(Input::GetKey(Key::Escape));
    InputFeed::KeyUp(Key::Escape);
    InputFeed::KeyDown(Key::Back);  // the Android back key
    Run(2);
    EXPECT_EQ(probe->back, (Flags{true, false}));
}

// A press taken by an overlay above the game is not seen by the game; the
// key stays held, and the next press counts again.
TEST_F(InputTest, AConsumedPressIsNotSeenByTheGame) {
    InputFeed::KeyDown(Key::Escape);
    InputFeed::ConsumeKeyDown(Key::Escape);
    EXPECT_FALSE(Input::BackPressed());
    EXPECT_TRUE(Input::GetKey(Key::Escape));
    Run(1);
    InputFeed::KeyUp(Key::Escape);
    InputFeed::KeyDown(Key::Escape);
    Run(1);
    EXPECT_EQ(probe->back, (Flags{false, true}));
}

TEST_F(InputTest, PressedAndReleasedPointersShowForOneFrame) {
    InputFeed::PointerDown(1, {100, 200});
    Run(2);
    InputFeed::PointerUp(1, {110, 200});
    Run(2);
    ASSERT_EQ(probe->pointers.size(), 4u);
    ASSERT_EQ(probe->pointers[0].size(), 1u);
    EXPECT_TRUE(probe->pointers[0][0].pressed);
    EXPECT_TRUE(probe->pointers[0][0].down);
    ASSERT_EQ(probe->pointers[1].size(), 1u);
    EXPECT_FALSE(probe->pointers[1][0].pressed);
    ASSERT_EQ(probe->pointers[2].size(), 1u);
    EXPECT_TRUE(probe->pointers[2][0].released);
    EXPECT_FALSE(probe->pointers[2][0].down);
    EXPECT_EQ(probe->pointers[2][0].position, (Vec2{110, 200}));
    EXPECT_TRUE(probe->pointers[3].empty());  // forgotten after its release frame
}

TEST_F(InputTest, ThePrimaryPointerIsTheMouseOrTheFirstFinger) {
    InputFeed::PointerMove(0, {5, 5});  // the mouse hovering
    EXPECT_FALSE(Input::GetPointerHeld());
    EXPECT_EQ(Input::PointerPosition(), (Vec2{5, 5}));
    InputFeed::PointerDown(1, {10, 10});
    InputFeed::PointerDown(2, {20, 20});
    EXPECT_TRUE(Input::GetPointerHeld());
    EXPECT_EQ(Input::PointerPosition(), (Vec2{10, 10}));
    InputFeed::PointerMove(1, {12, 10});
    EXPECT_EQ(Input::PointerPosition(), (Vec2{12, 10}));
    InputFeed::PointerUp(1, {12, 10});
    EXPECT_EQ(Input::PointerPosition(), (Vec2{20, 20}));  // the finger still down takes over
    InputFeed::PointerDown(0, {300, 40});
    EXPECT_EQ(Input::PointerPosition(), (Vec2{20, 20}));  // the primary stays while held
    InputFeed::PointerUp(2, {20, 20});
    EXPECT_EQ(Input::PointerPosition(), (Vec2{300, 40}));
    InputFeed::PointerUp(0, {300, 40});
    InputFeed::EndFrame();
    EXPECT_FALSE(Input::GetPointerHeld());
}

TEST_F(InputTest, BadInputIsIgnored) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    InputFeed::PointerDown(-1, {1, 1});
    InputFeed::PointerDown(1, {nan, 1});
    InputFeed::PointerUp(7, {1, 1});  // never went down
    InputFeed::KeyDown(Key::Count);
    InputFeed::SetGamepadLeft({nan, 0});
    InputFeed::SetGamepadRight({3, -4});
    EXPECT_TRUE(Input::Pointers().empty());
    EXPECT_FALSE(Input::GetPointerHeld());
    EXPECT_FALSE(Input::GetKeyDown(Key::Count));
    EXPECT_EQ(Input::GamepadLeftStick(), (Vec2{0, 0}));
    EXPECT_EQ(Input::GamepadRightStick(), (Vec2{1, -1}));
    for (int i = 0; i < 100; ++i) InputFeed::PointerDown(i, {1, 1});  // more fingers than tracked
    EXPECT_LE(Input::Pointers().size(), 32u);
}
