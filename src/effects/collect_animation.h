// CollectAnimation: a burst of icons that fly to a target, for screens that
// show collected items flying to their counter. On creation it makes
// `amount` hidden copies of its first child; Collect() bursts them out
// around this object and sends them one after another to the target.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/game_object.h"

template <class T>
class Fields;

class CollectAnimation : public Component {
public:
    static constexpr float EXPLODE_TIME = 0.6f;       // the burst
    static constexpr float kFlightStagger = 0.08f;    // between two icons' flights
    static constexpr float kCompleteStagger = 0.05f;  // per icon, before onComplete

    Ref<Transform> target;  // where the icons fly to
    std::int32_t amount = 10;
    float radius = 10;  // of the burst, in local units
    std::vector<Ref<Transform>> icons;

    // Bursts the icons and flies them to the target at `moveSpeed` world
    // units per second. Each arriving icon calls onStep(i / n) and hides;
    // onComplete follows on real time after the flight, the burst and
    // 0.05 s per icon, whether or not the last icons have arrived.
    void Collect(std::function<void()> onComplete, std::function<void(float)> onStep,
                 float moveSpeed);

    void Awake() override;
    static void Describe(Fields<CollectAnimation>& f);
};
