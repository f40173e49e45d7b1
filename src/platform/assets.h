// Where the game's assets live and how they are read.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Assets are searched in a list of roots, in order: the game's own root
// (assets/ of the source tree unless overridden) first, then any root added
// after it (the tests add their fixtures' folder). The first root that holds
// a file gives it.
namespace Assets {
// The game's own root, and its replacement (the roots added stay).
[[nodiscard]] const std::string& Root();
void SetRoot(std::string dir);
// Searches `dir` after the roots there are; a root already in the list is
// not added twice.
void AddRoot(std::string dir);
void RemoveRoot(const std::string& dir);
[[nodiscard]] std::vector<std::string> Roots();
// The file of a relative asset path in the first root that holds it; none
// for an unsafe path or when no root holds it.
[[nodiscard]] std::optional<std::string> Find(const std::string& relativePath);
// Reads a whole asset file (path relative to a root); none if unreadable.
[[nodiscard]] std::optional<std::string> ReadText(const std::string& relativePath);
// The same; when none, *error says what is there instead and *missing
// whether it is nothing at all: "not found", "not a valid asset path", "not
// a regular file (a folder)" (or a FIFO, a device, a socket: what the first
// root that has something under the path holds), "file is larger than N
// bytes", or the system's reason.
[[nodiscard]] std::optional<std::string> ReadText(const std::string& relativePath,
                                                  std::string* error, bool* missing = nullptr);
// Whether a root holds a regular file at the path; false for unsafe paths.
[[nodiscard]] bool Exists(const std::string& relativePath);
// A relative asset path is safe when it stays inside the root.
[[nodiscard]] bool IsSafeRelativePath(std::string_view relativePath);
}  // namespace Assets
