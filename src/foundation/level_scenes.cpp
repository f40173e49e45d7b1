#include "foundation/level_scenes.h"

#include "platform/assets.h"

namespace {
// More level scenes than this are not looked for.
constexpr std::int32_t kMaxLevels = 999;
}  // namespace

std::string LevelScenes::Name(std::int32_t level) {
    return "Scene_" + std::to_string(level);
}

std::int32_t LevelScenes::Count() {
    std::int32_t n = 0;
    while (n < kMaxLevels && Assets::Exists("scenes/" + Name(n + 1) + ".json")) ++n;
    return n;
}
