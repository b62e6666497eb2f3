#pragma once
// Plays a parsed script against the running game, one step a frame: it waits, finds the
// controls a line names, and puts the player's mouse, finger and key events on the window's
// queue. A line that cannot be carried out ends the game with one error line; the end of the
// script quits the way closing the window does (unless the runner is told to wait for more
// lines, as --autoplay does).
#include "app/PlayScript.h"
#include "app/WindowEvents.h"
#include "engine/core/Math.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace engine {
class Object;
}

namespace app {

class PlayRunner {
public:
    // `scriptName` names the file in messages; `startScene` is the --scene one (or empty).
    PlayRunner(std::vector<PlayAction> actions, std::string scriptName, std::string startScene,
               const engine::Window& window, std::FILE* listOut = stdout, bool quitAtEnd = true);

    // --list-controls: wait for the first playable screen, list its controls, quit.
    static std::vector<PlayAction> ListControlsScript();

    // Before the frame's events are polled.
    void BeforeEvents();
    // After the frame is drawn, before it is shown.
    void AfterDraw();
    // The game is quitting: a script not yet at its end fails with `reason`.
    void GameQuit(const std::string& reason);

    // More lines to play after the ones given (for a runner that does not quit at its end).
    void Queue(std::vector<PlayAction> more);
    // Every line given so far has been carried out.
    bool Idle() const { return current_ >= actions_.size() && !failed_ && !done_; }
    // Ends the game with one error line, `message` after the script's name.
    void Abort(const std::string& message);
    // The scene the last drawn frame showed once loaded ("" while loading or before a frame).
    std::string ShownScene() const { return drawn_.frames > 0 && drawn_.ready ? drawn_.scene : ""; }
    bool ConsentShown() const { return drawn_.consent; }

    bool Failed() const { return failed_; }
    bool Done() const { return done_; }
    int ExitCode() const { return failed_ ? 3 : 0; }

private:
    enum class Step { Going, Done };
    Step Run(const PlayAction& a);
    Step Tap(engine::Vec2 pixel);
    Step Drag(const PlayAction& a);
    Step Pinch(const PlayAction& a);
    Step Key(const PlayAction& a);
    Step WaitFor(bool condition, float seconds, const std::string& failure);
    void List();
    // The player's car: the one the driver's controls steer, or null.
    static engine::Object* PlayerCar();
    Step MarkCar();
    Step ExpectMoved(float metres);
    Step PrintCar();
    void Fail(const std::string& message);
    void Finish();
    bool SceneShown(const std::string& name) const;
    bool PlayableShown() const;
    float SinceStart() const;  // game seconds since the line began
    float WallSeconds() const; // wall-clock seconds since the line began
    engine::Vec2 ToWindow(engine::Vec2 screen) const;

    std::vector<PlayAction> actions_;
    std::string scriptName_, startScene_;
    WindowEvents events_;
    std::FILE* listOut_;
    size_t current_ = 0;
    bool failed_ = false, done_ = false, quitAtEnd_ = true;

    // The line in progress.
    int phase_ = 0;
    double startGame_ = 0;
    std::chrono::steady_clock::time_point startWall_;
    engine::Vec2 point_{0.f};
    bool shotWanted_ = false, shotTaken_ = false, shotOk_ = false;

    // Where mark-car found the player's car, and the way it faced.
    bool marked_ = false;
    engine::Vec3 markPosition_{0.f}, markForward_{0.f, 0.f, 1.f};

    // What the last drawn frame showed.
    struct Drawn {
        std::string scene;
        bool ready = false, consent = false;
        long frames = 0;
    } drawn_;
};

} // namespace app
