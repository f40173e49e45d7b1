// The player skins and their names, as the shop's skin ids, the icons
// ("Sprites/NAME") and the preview models ("Players/NAME") spell them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

enum class PlayerSkin : std::int32_t {
    Default = 0,
    DJ = 1,
    Lee = 2,
    Police = 3,
    FireFighter = 4,
    FootballPlayer = 5,
    Gardener = 6,
    Nurse = 7,
    Worker = 8,
};

// "FireFighter" for PlayerSkin::FireFighter; "" for a value outside the enum.
[[nodiscard]] std::string_view PlayerSkinName(PlayerSkin skin);
// The skin of that exact name (case-sensitive); none for any other text.
[[nodiscard]] std::optional<PlayerSkin> ParsePlayerSkin(std::string_view name);
