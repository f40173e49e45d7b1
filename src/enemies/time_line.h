// TimeLine: scripted spawning. Each entry (Spawning) spawns amount + 1 copies
// of an enemy template: the first `start` seconds after the timeline starts,
// the last at about `end` seconds, the waits between them drawn at random
// around (end - start) / amount. Every spawned enemy gets the timeline's
// spawn handler, which logs its name, and is placed with the view's size.
#pragma once

#include <cstdint>
#include <vector>

#include "enemies/abstract_enemy.h"
#include "platform/game_object.h"
#include "platform/routine.h"

template <class T>
class Fields;

// One entry of a timeline.
struct Spawning {
    std::int32_t start = 0;   // seconds after the timeline starts: the first spawn
    std::int32_t end = 0;     // seconds after it starts: about the last spawn
    std::int32_t amount = 0;  // intervals between start and end (0 or more): amount + 1 spawns
    Ref<GameObject> enemy;    // an enemy template with an AbstractEnemy

    static void Describe(Fields<Spawning>& f);
};

class TimeLine : public Component {
public:
    std::vector<Spawning> spawnings;

    // Measures the view and starts one schedule per entry (before the first frame).
    void Init();
    // Builds the entry's waits and starts its spawn routine.
    void StartSpawning(const Spawning& spawning);
    // The spawn handler put on every enemy the timeline spawns: the enemy's name, at error level.
    void Spawn(AbstractEnemy* enemy);
    // The view's full size in world units, measured by Init.
    [[nodiscard]] Vec2 CameraSize() const { return cameraSize; }

    // The waits of an entry: wait[0] = start, then amount waits that add up
    // to end - start, each 2 r + (T - sum) / amount for r drawn from [0, T / amount].
    [[nodiscard]] static std::vector<float> Waits(const Spawning& spawning);

    void Start() override;
    static void Describe(Fields<TimeLine>& f);

protected:
    Vec2 cameraSize;

private:
    Routine IESpawnEnemy(std::vector<float> times, Ref<GameObject> enemy);
};
