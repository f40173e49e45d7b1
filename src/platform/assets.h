// Where the game's assets live and how they are read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Where the game's assets live (assets/ of the source tree unless overridden).
namespace Assets {
[[nodiscard]] const std::string& Root();
void SetRoot(std::string dir);
// Reads a whole asset file (path relative to the root); none if unreadable.
[[nodiscard]] std::optional<std::string> ReadText(const std::string& relativePath);
// Whether a regular file exists at the path (relative to the root); false for unsafe paths.
[[nodiscard]] bool Exists(const std::string& relativePath);
// A relative asset path is safe when it stays inside the root.
[[nodiscard]] bool IsSafeRelativePath(std::string_view relativePath);
}  // namespace Assets
