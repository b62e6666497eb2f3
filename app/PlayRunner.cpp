/*
 * Carries out a list of player actions by feeding mouse, finger and key events to the game's
 * window, a step per frame. BeforeEvents runs the current action through Run, which returns Going
 * until the action is complete; phase_ and the two start times hold its progress and are reset
 * before the next one. AfterDraw records what the last frame showed, and the scene waits and
 * screenshots depend on that record, so both must be called every frame. The run ends through
 * Finish, or through Fail or Abort, and each of them posts a quit event.
 */
#include "app/PlayRunner.h"

#include "app/FrameCapture.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/vehicle/CarDynamics.h"
#include "game/car/AxisCarController.h"
#include "game/shell/Game.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace app {
namespace {

// How long tap, expect and expect-not look for their target.
constexpr float kFindSeconds = 5.f;

// Keeps a label on one line and in one column of the tab-separated list; an empty label prints as
// a pair of quotes so that its column stays visible.
std::string Escaped(const std::string& label) {
    if (label.empty()) return "\"\"";
    std::string out;
    for (char c : label) {
        if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else out += c;
    }
    return out;
}

// The game shell, kept: finding it searches the whole scene, which in the city is a large one.
Game* Shell() {
    static Ref<Game> game;
    if (!game) game = Game::Find();
    return game.Get();
}

std::string Seconds(float s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g s", double(s));
    return buf;
}

} // namespace

PlayRunner::PlayRunner(std::vector<PlayAction> actions, std::string scriptName, std::string startScene,
                       const engine::Window& window, std::FILE* listOut, bool quitAtEnd)
    : actions_(std::move(actions)), scriptName_(std::move(scriptName)), startScene_(std::move(startScene)),
      events_(window), listOut_(listOut), quitAtEnd_(quitAtEnd) {}

// Appending leaves current_ valid, and finished actions stay in the list. Not to be called from
// inside Run, which holds a reference into this vector that growth could invalidate.
void PlayRunner::Queue(std::vector<PlayAction> more) {
    for (PlayAction& a : more) actions_.push_back(std::move(a));
}

std::vector<PlayAction> PlayRunner::ListControlsScript() {
    PlayAction wait;
    wait.verb = PlayVerb::WaitPlayable;
    wait.numbers = {kWaitSceneTimeout};
    wait.source = "--list-controls";
    PlayAction list = wait, quit = wait;
    list.verb = PlayVerb::List;
    quit.verb = PlayVerb::Quit;
    return {wait, list, quit};
}

void PlayRunner::BeforeEvents() {
    if (done_ || failed_) return;
    // Actions that press nothing and complete at once run on within the same frame, so an expect
    // that is met and the list after it see the same screen.
    while (current_ < actions_.size()) {
        PlayVerb verb = actions_[current_].verb;
        Step s = Run(actions_[current_]);
        // The flags are tested before the step, since a failing action may still return Done.
        // current_ then stays on that action.
        if (failed_ || done_ || s == Step::Going) return;
        ++current_;
        phase_ = 0;
        // A zero start time tells Run that the next action has not begun yet.
        startWall_ = {};
        // After a release the hands rest for a whole frame, as a person's do: the game sees a
        // frame with nothing held before the next press.
        if (verb == PlayVerb::Tap || verb == PlayVerb::TapAt || verb == PlayVerb::Drag || verb == PlayVerb::Pinch ||
            verb == PlayVerb::Key)
            return;
    }
    // Without quitAtEnd_ the runner idles here until Queue adds more actions.
    if (quitAtEnd_) Finish();
}

// Game time paces waits, drags, pinches and held keys, while the time limits in WaitFor use the
// wall clock. The two can drift apart when the game does not run at the normal pace.
float PlayRunner::SinceStart() const { return float(Time::UnscaledNow() - startGame_); }

float PlayRunner::WallSeconds() const {
    return std::chrono::duration<float>(std::chrono::steady_clock::now() - startWall_).count();
}

// In a window 720 pixels high, screen row 0 becomes window row 719 and row 719 becomes 0.
Vec2 PlayRunner::ToWindow(Vec2 screen) const {
    // The inverse of the window's mouse mapping: rows count down from the top.
    return {screen.x, float(events_.Height()) - 1.f - screen.y};
}

PlayRunner::Step PlayRunner::Run(const PlayAction& a) {
    if (startWall_ == std::chrono::steady_clock::time_point{}) {
        startWall_ = std::chrono::steady_clock::now();
        startGame_ = Time::UnscaledNow();
    }
    switch (a.verb) {
    case PlayVerb::Wait: return SinceStart() >= a.numbers[0] ? Step::Done : Step::Going;
    case PlayVerb::WaitScene:
        return WaitFor(SceneShown(a.word), a.numbers[0],
                       "scene \"" + a.word + "\" did not come within " + Seconds(a.numbers[0]) + " (showing \"" +
                           drawn_.scene + "\")");
    case PlayVerb::WaitPlayable:
        return WaitFor(PlayableShown(), a.numbers[0],
                       "no playable scene was drawn within " + Seconds(a.numbers[0]) + " (showing \"" +
                           drawn_.scene + "\")");
    case PlayVerb::Tap:
        // The target is looked up only until the press. The release then goes to the same pixel
        // even if the control has moved or vanished in between.
        if (phase_ == 0) {
            auto found = ControlFinder::Find(a.target);
            if (!found)
                return WaitFor(false, kFindSeconds, "no visible, interactable match within " + Seconds(kFindSeconds));
            point_ = ToWindow(found->point);
        }
        return Tap(point_);
    case PlayVerb::TapAt: return Tap({a.numbers[0], a.numbers[1]});
    case PlayVerb::Drag: return Drag(a);
    case PlayVerb::Pinch: return Pinch(a);
    case PlayVerb::Key: return Key(a);
    case PlayVerb::Expect:
        return WaitFor(ControlFinder::Find(a.target).has_value(), kFindSeconds,
                       "not shown within " + Seconds(kFindSeconds));
    case PlayVerb::ExpectNot:
        return WaitFor(!ControlFinder::Find(a.target).has_value(), kFindSeconds,
                       "still shown after " + Seconds(kFindSeconds));
    case PlayVerb::Shot:
        // Takes at least two calls: this one asks for the picture, AfterDraw saves it once the
        // frame is drawn, and a later call reports the outcome. Returning Going keeps current_ on
        // this action, from which AfterDraw reads the file name.
        if (phase_ == 0) {
            shotWanted_ = true;
            shotTaken_ = false;
            phase_ = 1;
            return Step::Going;
        }
        if (!shotTaken_) return Step::Going;
        if (!shotOk_) Fail("the picture could not be written");
        return Step::Done;
    case PlayVerb::List: List(); return Step::Done;
    case PlayVerb::MarkCar: return MarkCar();
    case PlayVerb::ExpectMoved: return ExpectMoved(a.numbers[0]);
    case PlayVerb::PrintCar: return PrintCar();
    case PlayVerb::Quit: Finish(); return Step::Done;
    }
    return Step::Done;
}

// The condition is tested before the clock, so a target that turns up on a slow frame past the
// limit still counts.
PlayRunner::Step PlayRunner::WaitFor(bool condition, float seconds, const std::string& failure) {
    if (condition) return Step::Done;
    if (WallSeconds() > seconds) Fail(failure);
    return Step::Going;
}

// Press on one frame, release on the next.
PlayRunner::Step PlayRunner::Tap(Vec2 pixel) {
    // The phase moves on with each call: press, release, then Done on the third, so the game gets
    // a frame to handle the release before the next action.
    switch (phase_++) {
    case 0:
        events_.MouseMove(pixel);
        events_.MouseButton(pixel, true);
        return Step::Going;
    case 1: events_.MouseButton(pixel, false); return Step::Going;
    default: return Step::Done;
    }
}

PlayRunner::Step PlayRunner::Drag(const PlayAction& a) {
    Vec2 from(a.numbers[0], a.numbers[1]), to(a.numbers[2], a.numbers[3]);
    float seconds = a.numbers[4];
    switch (phase_) {
    case 0:
        events_.MouseMove(from);
        events_.MouseButton(from, true);
        phase_ = 1;
        return Step::Going;
    case 1: {
        // The share of the way covered: 0.15 s into a 0.3 s drag from row 500 to row 300 puts the
        // pointer at row 400. The cap at 1 makes the last move land exactly on the end point, and
        // a drag of zero seconds jumps there on its second frame.
        float f = seconds > 0 ? std::min(1.f, SinceStart() / seconds) : 1.f;
        events_.MouseMove(from + (to - from) * f);
        if (f >= 1.f) phase_ = 2;
        return Step::Going;
    }
    case 2:
        events_.MouseButton(to, false);
        phase_ = 3;
        return Step::Going;
    default: return Step::Done;
    }
}

PlayRunner::Step PlayRunner::Pinch(const PlayAction& a) {
    Vec2 centre(a.numbers[0], a.numbers[1]);
    float fromPx = a.numbers[2], toPx = a.numbers[3], seconds = a.numbers[4];
    // Places two fingers level with each other, half the distance to either side of the centre:
    // 200 pixels around x 640 gives 540 and 740. The phase is 0 for the first touch, 1 while they
    // move and 2 for the lift.
    auto fingers = [&](float distance, int phase) {
        events_.Finger(1, centre - Vec2(distance * 0.5f, 0.f), phase);
        events_.Finger(2, centre + Vec2(distance * 0.5f, 0.f), phase);
    };
    switch (phase_) {
    case 0:
        fingers(fromPx, 0);
        phase_ = 1;
        return Step::Going;
    case 1: {
        float f = seconds > 0 ? std::min(1.f, SinceStart() / seconds) : 1.f;
        fingers(fromPx + (toPx - fromPx) * f, 1);
        if (f >= 1.f) phase_ = 2;
        return Step::Going;
    }
    case 2:
        fingers(toPx, 2);
        phase_ = 3;
        return Step::Going;
    default: return Step::Done;
    }
}

PlayRunner::Step PlayRunner::Key(const PlayAction& a) {
    switch (phase_) {
    case 0:
        events_.Key(a.keyCode, true);
        phase_ = 1;
        return Step::Going;
    case 1:
        // A key without a duration is released on the frame after its press.
        if (!a.numbers.empty() && SinceStart() < a.numbers[0]) return Step::Going;
        events_.Key(a.keyCode, false);
        phase_ = 2;
        return Step::Going;
    default: return Step::Done;
    }
}

void PlayRunner::List() {
    for (const FoundElement& f : ControlFinder::VisibleControls()) {
        // Printed in window pixels, the same coordinates that a tap X Y line takes.
        Vec2 p = ToWindow(f.point);
        std::fprintf(listOut_, "%s\t%s\t%ld\t%ld\n", f.name.c_str(), Escaped(f.label).c_str(), std::lround(p.x),
                     std::lround(p.y));
    }
    std::fflush(listOut_);
}

Object* PlayRunner::PlayerCar() {
    // The first controller not marked as a client car counts as the player's; with none, callers
    // get null and keep looking until their time limit.
    for (AxisCarController* c : SceneManager::FindObjectsOfType<AxisCarController>())
        if (!c->isClientCar) return c->GetObject();
    return nullptr;
}

PlayRunner::Step PlayRunner::MarkCar() {
    Object* car = PlayerCar();
    if (!car) return WaitFor(false, kFindSeconds, "no player car within " + Seconds(kFindSeconds));
    marked_ = true;
    markPosition_ = car->Position();
    Vec3 forward = car->Forward();
    // Height is dropped so that progress is measured along the ground. A car pointing straight up
    // or down leaves almost no length to normalize, so +z stands in for its heading.
    forward.y = 0;
    markForward_ = glm::length(forward) > 1e-4f ? glm::normalize(forward) : Vec3(0, 0, 1);
    return Step::Done;
}

// Projects the movement since the mark onto the marked heading: a car marked facing +z that is now
// 3 m to the side and 10 m along has moved 10 m.
PlayRunner::Step PlayRunner::ExpectMoved(float metres) {
    if (!marked_) {
        Fail("no mark-car line before it");
        return Step::Done;
    }
    Object* car = PlayerCar();
    if (!car) return WaitFor(false, kFindSeconds, "no player car within " + Seconds(kFindSeconds));
    // forward along the way the car faced at the mark, so backing up or sliding sideways does not count
    float moved = glm::dot(car->Position() - markPosition_, markForward_);
    // Rebuilt on every call, so the message that gets logged holds the latest distance.
    char buf[96];
    std::snprintf(buf, sizeof buf, "the car is %.1f m ahead of its mark after %s", double(moved), Seconds(kFindSeconds).c_str());
    return WaitFor(moved >= metres, kFindSeconds, buf);
}

PlayRunner::Step PlayRunner::PrintCar() {
    Object* car = PlayerCar();
    if (!car) return WaitFor(false, kFindSeconds, "no player car within " + Seconds(kFindSeconds));
    // A car without this component still prints its line, with 0 for speed and slide angle.
    auto* dyn = car->GetComponent<CarDynamics>();
    Vec3 p = car->Position(), f = car->Forward();
    // heading: degrees from +z, clockwise seen from above; the slide angle is between the way the
    // car points and the way it moves
    std::fprintf(listOut_, "car\t%.2f\t%.2f\t%.2f\t%.1f\t%.1f\t%.1f\n", double(p.x), double(p.y), double(p.z),
                 dyn ? double(dyn->speed * 3.6f) : 0.0, double(glm::degrees(std::atan2(f.x, f.z))),
                 dyn ? double(dyn->driftAngle) : 0.0);
    std::fflush(listOut_);
    return Step::Done;
}

// Has to run after the frame is drawn and before it is swapped away, because SaveFrame reads the
// back buffer. BeforeEvents on the next frame then judges scenes by what was really on screen.
void PlayRunner::AfterDraw() {
    drawn_.scene = SceneManager::ActiveSceneName();
    Game* game = Shell();
    // The loading canvas counts as loading even after the level flag has cleared; with no game
    // shell in the scene nothing counts as loading.
    bool loading = game && (game->isLevelLoading || (game->loadingCanvas && game->loadingCanvas->ActiveSelf()));
    drawn_.ready = !loading;
    drawn_.consent = game && game->consentScreen && game->consentScreen->ActiveInHierarchy();
    ++drawn_.frames;
    if (shotWanted_) {
        shotWanted_ = false;
        shotOk_ = SaveFrame(actions_[current_].word, events_.Width(), events_.Height());
        shotTaken_ = true;
    }
}

bool PlayRunner::SceneShown(const std::string& name) const {
    return drawn_.frames > 0 && drawn_.ready && drawn_.scene == name;
}

bool PlayRunner::PlayableShown() const {
    if (drawn_.frames == 0) return false;
    // The consent screen can be tapped, so it counts as playable whichever start scene was asked
    // for.
    if (drawn_.consent) return true;
    // A requested start scene is the only one that will do; the three usual ones count only when
    // none was named.
    if (!startScene_.empty()) return SceneShown(startScene_);
    return SceneShown("autoshow") || SceneShown("garage") || SceneShown("city");
}

void PlayRunner::GameQuit(const std::string& reason) {
    // A quit that follows the runner's own Finish or failure is expected and ignored; any other
    // one cuts the script short and is a failure.
    if (!done_ && !failed_) Fail(reason);
}

void PlayRunner::Fail(const std::string& message) {
    std::string where = scriptName_;
    // (between lines, as a session waiting for more is, only the name is given)
    if (current_ < actions_.size()) {
        const PlayAction& a = actions_[current_];
        where = a.line > 0 ? scriptName_ + ":" + std::to_string(a.line) + ": " + a.source : a.source;
    }
    Log::Error(where + ": " + message);
    failed_ = true;
    events_.Quit();
}

// Ends the run for a reason that belongs to no single action. Only the first failure is logged.
void PlayRunner::Abort(const std::string& message) {
    if (failed_) return;
    Log::Error(scriptName_ + ": " + message);
    failed_ = true;
    events_.Quit();
}

void PlayRunner::Finish() {
    // Keeps a second call from posting another quit event.
    if (done_) return;
    done_ = true;
    events_.Quit();
}

} // namespace app
