#pragma once
// A scripted play session as written: one player action a line, `#` starting a comment.
// Parsing only reads the text; nothing runs here.
#include "engine/ui/ControlFinder.h"

#include <string>
#include <string_view>
#include <vector>

namespace app {

// WaitPlayable is no script word: --list-controls waits with it for the first playable screen.
enum class PlayVerb {
    Wait, WaitScene, WaitPlayable, Tap, TapAt, Drag, Pinch, Key, Expect, ExpectNot, Shot, List, MarkCar, ExpectMoved,
    PrintCar, Quit
};

struct PlayAction {
    PlayVerb verb = PlayVerb::Wait;
    int line = 0;                 // 1-based line of the script
    std::string source;           // the line as written, for messages
    std::vector<float> numbers;   // seconds, pixels, time-outs, metres, as the verb takes them
    engine::ControlQuery target;  // tap, expect, expect-not
    std::string word;             // scene name, key name or file
    int keyCode = 0;              // SDL keycode of `key`
};

struct PlayError {
    int line = 0;
    std::string message;
};

struct PlayScript {
    std::vector<PlayAction> actions;
    std::vector<PlayError> errors; // one per bad line, in line order
};

// Default time-out of wait-scene, in wall-clock seconds.
constexpr float kWaitSceneTimeout = 60.f;

PlayScript ParsePlayScript(std::string_view text);

} // namespace app
