#pragma once
// Command-line options of the game executable.
#include <optional>
#include <string>

namespace app {

struct Options {
    std::string scene;          // --scene NAME: open this scene first
    int frames = 0;             // --frames N: quit after N frames through the normal quit path
    std::string screenshot;     // --screenshot FILE: save the last frame (.jpg or .png)
    std::string dataDir;        // --data DIR: persistent data folder
    bool provingGround = false; // --proving-ground
    bool dashboard = false;     // --dashboard: the driven car shows its instrument overlay
    std::string play;           // --play FILE: run a script of player actions
    bool listControls = false;  // --list-controls: print the first playable screen's controls and quit
    bool freeCamera = false;    // --free-camera: a free orbit camera instead of the chase camera
    bool showLanes = false;     // --show-lanes: the traffic lanes drawn as road outlines
    bool cityStats = false;     // --city-stats: print the city's meshes, vertices and draw calls per layer
    int autoplay = 0;           // --autoplay [N]: play N races by itself (0: a person plays)
    bool autoplayRealtime = false; // --autoplay-realtime: at the normal pace, for watching
    int width = 1280, height = 720;
    bool help = false;
};

// Parses argv; on a bad option returns nullopt and fills `error`.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
const char* UsageText();

} // namespace app
