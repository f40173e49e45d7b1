// Spawner: the wave spawner, on the scene object "Spawner". After a random
// pause it launches one enemy from a random side at a random height, of a
// random kind and speed, flying level towards the other side, then starts
// the next pause; each enemy in flight is watched every frame and removed
// once it is beyond the far edge by more than 0.5. It reseeds the shared
// generator with the clock's milliseconds when it starts. Deactivating its
// object (the match controller does at the time-out) stops every launch and
// every watch at once.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/game_object.h"

template <class T>
class Fields;

class Spawner : public Component {
public:
    static constexpr float kEdgeMargin = 0.5f;

    // ---- tuning, per level
    std::vector<Ref<GameObject>> enemies;  // templates, each with a rigid body
    float leftSpawnPosX = 0;   // start of enemies flying right; far edge of those flying left
    float rightSpawnPosX = 0;  // start of enemies flying left; far edge of those flying right
    float minSpawnPosY = 0, maxSpawnPosY = 0;
    float minTimeBetweenSpawns = 0, maxTimeBetweenSpawns = 0;
    float minSpeed = 0, maxSpeed = 0;  // world units per second

    // ---- state
    std::int32_t enemiesLength = 0;  // entries in `enemies`, taken before the first frame

    void Start() override;
    static void Describe(Fields<Spawner>& f);

private:
    // The launches, one after another: each its pause, its draws, and a
    // watch over the enemy it launched.
    Routine Spawn();
    // Removes the launched enemy once it is past the far edge.
    Routine Watch(Ref<GameObject> enemy, bool facingLeft);
    // The launched copy, mirrored and set flying; none when the drawn entry
    // cannot be launched.
    GameObject* Launch(int index, bool facingLeft, Vec3 at);
    std::string Where() const;
};
