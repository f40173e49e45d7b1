// Autoplay: a bot that plays whatever level is loaded through the player's
// own controls. Between two frames, as a player looks at the screen and moves
// their thumbs, it reads where the tank, the enemies, their bombs and shells
// and the stars are, and holds one finger on each on-screen stick: the left
// one pushed sideways to dodge what falls and to drive over stars, the right
// one pointed at the nearest enemy. It never touches game state; what it does
// goes through the input feed, so a recording of a bot's run replays as a
// player's would.
//
// Its skill runs from 0 (weak) to 1 (strong): a weaker bot looks less far
// ahead, thinks less often, keeps a smaller margin from what falls, aims
// without leading its target and with a shakier thumb, and leaves stars that
// are out of its way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"

class World;
class Joystick;
class GameObject;

class Autoplay {
public:
    // The pointer ids of the bot's two fingers.
    static constexpr int kLeftFinger = 2001;
    static constexpr int kRightFinger = 2002;
    static constexpr float kWeak = 0.25f;
    static constexpr float kStrong = 1.0f;

    // Switches the bot on for `world` at `skill` (in [0, 1]); switched on
    // again it only takes the new skill.
    static void Start(World& world, float skill);
    // Lifts its fingers and lets go of the world.
    static void Stop();
    [[nodiscard]] static bool Running();
    [[nodiscard]] static float Skill();
    // "weak", "strong" or a number in [0, 1]; false with an error otherwise.
    static bool ParseSkill(const std::string& text, float& skill, std::string& error);

    // What the bot wants this frame: the left stick's deflection and the
    // right stick's direction (length 1, or 0 with no target).
    struct Intent {
        float drive = 0;
        Vec2 aim;
        bool alive = false;  // there is a tank on the field to steer
    };
    // Plans from the current scene (the decision alone, no input fed).
    [[nodiscard]] Intent Plan(World& world);
    // Plans and moves its fingers: one step of the bot between two frames.
    void Tick(World& world);

    explicit Autoplay(float skill) : skill_(skill) {}

private:
    struct Finger {
        int id;
        bool down = false;
        Vec2 at;           // where it is, game-view pixels
        Vec2 centre;       // where it went down: the stick's middle
        float radius = 0;  // the stick's reach from there
    };
    void Hold(Joystick* stick, Finger& f, Vec2 deflection);
    void Lift(Finger& f);
    float Noise();  // in [-1, 1], from the bot's own generator

    float skill_;
    int frame_ = 0;
    Intent intent_;
    Finger left_{kLeftFinger, false, {}, {}, 0}, right_{kRightFinger, false, {}, {}, 0};
    std::uint64_t rng_ = 0x9e3779b97f4a7c15ULL;  // the bot's own draws never touch the game's
    float aimWobble_ = 0;
    float bulletSpeed_ = 0;  // measured from the first bullet seen in flight
    // What the last look saw, kept to spare an allocation a frame.
    struct Impact {
        float x, t;  // where and when it reaches the tank's roof
    };
    std::vector<Impact> impacts_;
    std::vector<GameObject*> enemies_, stars_;
    std::vector<float> danger_;  // the hits each candidate spot would take, as a difference array
};
