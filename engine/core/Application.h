#pragma once
// App-wide switches the game sets: target frame rate and quitting.
namespace engine {

class Application {
public:
    static void SetTargetFrameRate(int fps); // <= 0: as fast as the display allows
    static int TargetFrameRate();
    // Asks the main loop to end after this frame (the quit path still runs).
    static void Quit();
    static bool IsMobilePlatform();
};

} // namespace engine
