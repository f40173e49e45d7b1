// Compiled by the layering checks with the game library's include paths: a
// game file sees the platform and its fellow game folders, never the engine.
#include "platform/world.h"
#include "player/player_controller.h"

#ifdef PROBE_ENGINE_INCLUDE
#include "engine/render/painter.h"
#endif

int ProbeComponents(const GameObject& o) { return static_cast<int>(o.Components().size()); }
