// GameController: runs one level. It counts the seconds the tank is on the
// field on the time bar, brings the boss at the time-out (scenery and wheels
// run down, the waves stop), keeps the score and star counters, holds the
// copy of the saved progress the tank and its weapons read, and shows the
// result panel with its two ways out: back to the garage, or a revive paid
// for by a rewarded video.
#pragma once

#include <cstdint>

#include "platform/game_object.h"
#include "platform/ui.h"

template <class T>
class Fields;

class GameController : public Component {
public:
    // ---- tuning
    float totalTime = 10;     // length of the level in counted seconds
    std::int32_t thisLevel = 1;
    Ref<Slider> slider;
    Ref<Text> scoreText, starText;
    Ref<Text> totalScoreText, totalStarText;
    Ref<GameObject> endPanel;  // the result panel, with an animator
    Ref<GameObject> alert;     // the result banner, with a label and an animator
    Ref<GameObject> boss;      // template

    // ---- match state
    float curentTime = 0;
    std::int32_t score = 0;
    std::int32_t star = 0;
    bool end = false;
    float dieTime = 0;

    // ---- copy of the saved progress
    std::int32_t stars = 0;
    std::int32_t damage = 0, hp = 0, laser = 0, guns = 0, missiles = 0;
    std::int32_t level = 0;

    // The match controller of the running level: the component on the scene
    // object "GameController", looked up anew at each call; none if absent.
    [[nodiscard]] static GameController* Find();

    // Reloads the saved progress into the copies above.
    void UpdatePrefs();
    // Counts the level's seconds; at the time-out brings the boss. Runs once.
    Routine Timer();
    void AddScore(int s);
    void AddStar(int s);
    void EndGame(bool win);

    void Awake() override;
    static void Describe(Fields<GameController>& f);

private:
    [[nodiscard]] bool CheckWiring() const;
    void SlowDown();
    void CallBoss();
    void MainMenu();
    void Revive();
    bool wired_ = false;
    // Stars picked up after the level's last end, already paid into "stars".
    std::int32_t paidSinceEnd_ = 0;
};
