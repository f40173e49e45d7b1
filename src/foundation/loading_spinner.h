// The turning mark of the loading overlay: a ring of dots whose bright spot
// runs round the ring. Interface images are drawn upright, so the turn is
// shown by the dots' opacity rather than by a rotation.
#pragma once

#include "platform/game_object.h"
#include "platform/ui.h"

template <class T>
class Fields;

class LoadingSpinner : public Component {
public:
    float turnsPerSecond = 1.2f;  // laps of the bright spot per second
    float minAlpha = 0.2f;        // opacity of the dots farthest behind the spot

    // Runs on real time, so it keeps turning while the game is paused.
    void Update() override;
    // Sets the dots for a lap position in [0, 1).
    void Show(float lap);
    [[nodiscard]] float Lap() const { return lap_; }
    static void Describe(Fields<LoadingSpinner>& f);

private:
    float lap_ = 0;
};
