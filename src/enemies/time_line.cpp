/*
 * Init measures the view, then turns each entry into a list of waits and a routine of its own, so
 * entries run side by side. The routine sleeps through one wait per copy, attaches the handler and
 * places the enemy with the measured size.
 */
#include "enemies/time_line.h"

#include <numeric>
#include <string>

#include "platform/log.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/sprites.h"
#include "platform/world.h"

void Spawning::Describe(Fields<Spawning>& f) {
    f("start", &Spawning::start);
    f("end", &Spawning::end);
    f("amount", &Spawning::amount);
    f("enemy", &Spawning::enemy);
}

void TimeLine::Describe(Fields<TimeLine>& f) {
    f("spawnings", &TimeLine::spawnings);
    f("cameraSize", &TimeLine::cameraSize);
}

void TimeLine::Start() {
    Init();
}

void TimeLine::Init() {
    if (Camera* cam = Camera::Main()) {
        // The orthographic size is half the view's height: 5 with an aspect of 1.6 gives 16 by 10.
        cameraSize = {2 * cam->orthographicSize * cam->Aspect(), 2 * cam->orthographicSize};
    } else {
        Log::Error("TimeLine on \"" + transform->Path() +
                   "\": no main camera; enemies are placed for a view of no size");
    }
    for (const Spawning& s : spawnings) StartSpawning(s);
}

std::vector<float> TimeLine::Waits(const Spawning& spawning) {
    const float T = static_cast<float>(spawning.end - spawning.start);
    const int n = spawning.amount;
    std::vector<float> wait(static_cast<std::size_t>(n) + 1, 0.0f);
    if (n > 0) {
        for (int i = 1; i <= n; ++i)
            wait[static_cast<std::size_t>(i)] = 2 * Random::Range(0.0f, T / n);
        const float sum = std::accumulate(wait.begin(), wait.end(), 0.0f);
        // For T = 9 and three waits, draws of 0, 3 and 3 give 0, 6 and 6; the sum 12 is 3 too
        // much, so each loses 1: -1, 5 and 5. The loop shifts wait[0] as well, which is why the
        // start is stored after it.
        for (float& w : wait) w += (T - sum) / n;
    }
    wait[0] = static_cast<float>(spawning.start);
    return wait;
}

void TimeLine::StartSpawning(const Spawning& spawning) {
    const std::string where = "TimeLine on \"" + transform->Path() + "\": the entry from " +
                              std::to_string(spawning.start) + " s to " +
                              std::to_string(spawning.end) + " s";
    // This has to come before Waits: an amount of -1 would give an empty list, and its write to
    // wait[0] would be out of bounds.
    if (spawning.amount < 0) {
        Log::Error(
            where + " has amount " + std::to_string(spawning.amount) +
            "; amount counts the intervals and must be 0 or more, so the entry spawns nothing");
        return;
    }
    if (!spawning.enemy || !spawning.enemy->GetComponent<AbstractEnemy>()) {
        Log::Error(where +
                   " has no enemy template with an AbstractEnemy; the entry spawns nothing");
        return;
    }
    StartRoutine(IESpawnEnemy(Waits(spawning), spawning.enemy));
}

// Both parameters are taken by value because the routine outlives the call that starts it.
Routine TimeLine::IESpawnEnemy(std::vector<float> times, Ref<GameObject> enemy) {
    for (float t : times) {
        // A negative wait ends at the next frame.
        co_await WaitForSeconds(t);
        if (!enemy) co_return;
        GameObject* copy = GetWorld().Instantiate(enemy.get());
        auto* spawned = copy ? copy->GetComponent<AbstractEnemy>() : nullptr;
        if (!spawned) continue;
        // The handler is set before Spawn, as a jet raises the event from within that call. It
        // holds a reference it can test, since the enemy may outlast the timeline.
        spawned->SpawnEvent = [self = Ref<TimeLine>(this)](AbstractEnemy* e) {
            if (self) self->Spawn(e);
        };
        spawned->Spawn(cameraSize);
    }
}

void TimeLine::Spawn(AbstractEnemy* enemy) {
    if (enemy) Log::Error(enemy->gameObject->name);
}

static Registered<TimeLine> kRegTimeLine("TimeLine");
