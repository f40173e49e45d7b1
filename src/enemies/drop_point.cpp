/*
 * Start checks the settings and sets up a repeating call to Drop, which makes one bomb each time.
 * A missing template does not stop the timer: Drop skips its turns for as long as none is set.
 */
#include "enemies/drop_point.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/world.h"

void DropPoint::Describe(Fields<DropPoint>& f) {
    f("time", &DropPoint::time);
    f("repeatRate", &DropPoint::repeatRate);
    f("bomb", &DropPoint::bomb);
}

void DropPoint::Start() {
    const std::string where = "DropPoint on \"" + transform->Path() + "\"";
    if (!bomb) Log::Error(where + ": no bomb template; it drops nothing");
    // A rate of zero or less would drop a bomb every frame, for ever.
    if (!(repeatRate > 0)) {
        Log::Error(where + ": repeatRate must be positive, is " + std::to_string(repeatRate) +
                   "; it drops nothing");
        return;
    }
    // With time 1 and repeatRate 2, bombs drop 1, 3 and 5 seconds after this call, and so on.
    InvokeRepeating([this] { Drop(); }, time, repeatRate);
}

void DropPoint::Drop() {
    if (!bomb) return;
    World& w = GetWorld();
    if (GameObject* copy = w.Instantiate(bomb.get(), transform->Position(), transform->Rotation()))
        w.Destroy(copy, kBombLifetime);
}

static Registered<DropPoint> kRegDropPoint("DropPoint");
