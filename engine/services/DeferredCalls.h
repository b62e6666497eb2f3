#pragma once
// Runs callbacks after a delay on the main loop, as platform answers arrive.
#include <functional>

namespace engine {
// Calls `fn` after `seconds` of unscaled time (on the next frame at the earliest). Without a
// runtime it calls at once.
void CallLater(float seconds, std::function<void()> fn);
}
