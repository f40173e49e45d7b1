// Checks of the command line against the machine, made before any mode
// starts: a clear error and a non-zero exit rather than a game that opens and
// cannot do what it was asked.
#pragma once

#include <string>
#include <vector>

// The names of the scenes in the asset roots (scenes/NAME.json), sorted.
[[nodiscard]] std::vector<std::string> SceneNames();
// The scene exists; otherwise `error` names it and lists the scenes that do.
[[nodiscard]] bool CheckScene(const std::string& name, std::string& error);
// The data folder exists or can be made, and a file can be written in it, so
// the saved progress will land there; otherwise `error` says why not.
[[nodiscard]] bool CheckDataDir(const std::string& dir, std::string& error);
