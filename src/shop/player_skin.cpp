/*
 * Maps skins to their names and back through one table that both functions scan in order, so the
 * two directions cannot disagree.
 */
#include "shop/player_skin.h"

#include <array>
#include <utility>

namespace {
constexpr std::array<std::pair<PlayerSkin, std::string_view>, 9> kNames{{
    {PlayerSkin::Default, "Default"},
    {PlayerSkin::DJ, "DJ"},
    {PlayerSkin::Lee, "Lee"},
    {PlayerSkin::Police, "Police"},
    {PlayerSkin::FireFighter, "FireFighter"},
    {PlayerSkin::FootballPlayer, "FootballPlayer"},
    {PlayerSkin::Gardener, "Gardener"},
    {PlayerSkin::Nurse, "Nurse"},
    {PlayerSkin::Worker, "Worker"},
}};
}  // namespace

std::string_view PlayerSkinName(PlayerSkin skin) {
    for (const auto& [s, name] : kNames)
        if (s == skin) return name;
    // Callers use the empty name as a range test, as Profile does for skins read from a saved
    // record.
    return {};
}

std::optional<PlayerSkin> ParsePlayerSkin(std::string_view name) {
    for (const auto& [s, n] : kNames)
        if (n == name) return s;
    return std::nullopt;
}
