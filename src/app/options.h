// Command-line options of the skyguard program.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct Options {
    bool headless = false;
    bool automation = false;
    std::string scene;  // empty: the start scene
    int frames = -1;    // -1: until quit
    std::string dataDir;
    std::string screenshot;  // offscreen: write this PNG (or a numbered series)
    int screenshotEvery = 0;
    int width = 1280, height = 720;
    std::string channel = "desktop";
    std::string ads = "quiet";  // quiet | live | nofill
    std::string package;
    std::optional<unsigned long long> seed;
    bool autoplay = false;  // the bot plays, through the sticks
    float skill = 1;        // the bot's skill, 0 (weak) to 1 (strong)
    std::string record;     // write a replay of the run here
    std::string replay;     // play this replay back
    int soak = 0;           // the soak: the bot through this many levels in one run
    bool stats = false;     // the window logs the renderer's figures once a second
};

// Parses argv; on a bad option returns none and sets `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
const char* UsageText();

// The scene the program opens when none is named.
inline constexpr const char* kStartScene = "MainMenu";
