// Input: pointers (mouse and touch fingers), keys, the Android back key and
// gamepad sticks. Positions are game-view pixels, origin bottom-left, y up.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/math.h"

enum class Key { A, D, W, S, Left, Right, Up, Down, Space, Escape, Back, Enter, Count };

namespace Input {
// The primary pointer (left mouse button or any touch) is held down.
[[nodiscard]] bool GetPointerHeld();
// Position of the primary pointer (the mouse, or the first finger down).
[[nodiscard]] Vec2 PointerPosition();
[[nodiscard]] bool GetKey(Key k);
// Pressed in this frame.
[[nodiscard]] bool GetKeyDown(Key k);
// Escape or the Android back key pressed in this frame.
[[nodiscard]] bool BackPressed();
// Gamepad sticks, each axis in [-1, 1]; (0, 0) without a gamepad.
[[nodiscard]] Vec2 GamepadLeftStick();
[[nodiscard]] Vec2 GamepadRightStick();

struct Pointer {
    int id;        // 0 for the mouse, 1.. for touch fingers
    Vec2 position;
    bool down;     // held
    bool pressed;  // went down in this frame
    bool released; // went up in this frame
    Vec2 pressPosition;  // where it last went down (a press and a move may share a frame)
};
// Every pointer known in this frame (held ones, and those released in it).
[[nodiscard]] const std::vector<Pointer>& Pointers();
}  // namespace Input

// One feed of input, as an observer of the feed sees it.
struct InputEvent {
    enum class Kind {
        PointerDown,
        PointerMove,
        PointerUp,
        KeyDown,
        KeyUp,
        GamepadLeft,
        GamepadRight
    };
    Kind kind = Kind::PointerDown;
    int id = 0;  // the pointer
    Vec2 value;  // the pointer's position, or the gamepad stick's tilt
    Key key = Key::A;
};

// Fed by the window driver and the automation protocol.
namespace InputFeed {
// Sees every feed below as it is made (a recorder); none to stop. The
// observer must not feed input itself.
void SetObserver(std::function<void(const InputEvent&)> observer);
// Feeds one event as the function of its kind would.
void Feed(const InputEvent& e);
void PointerDown(int id, Vec2 pos);
void PointerMove(int id, Vec2 pos);
void PointerUp(int id, Vec2 pos);
void KeyDown(Key k);
void KeyUp(Key k);
// Something above the game (a host dialog or ad) took this frame's press of
// `k`: GetKeyDown answers false for it until the next press.
void ConsumeKeyDown(Key k);
void SetGamepadLeft(Vec2 v);
void SetGamepadRight(Vec2 v);
// Called at the end of each frame: clears this frame's pressed/released flags
// and forgets released pointers.
void EndFrame();
void Reset();
}  // namespace InputFeed
