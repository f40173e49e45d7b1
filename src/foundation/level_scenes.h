// The level scenes: "Scene_1", "Scene_2", ... as far as their files go.
#pragma once

#include <cstdint>
#include <string>

namespace LevelScenes {
// "Scene_" followed by the level number.
[[nodiscard]] std::string Name(std::int32_t level);
// The level numbers whose scenes exist: 1, 2, ... up to the first missing one.
[[nodiscard]] std::int32_t Count();
}  // namespace LevelScenes
