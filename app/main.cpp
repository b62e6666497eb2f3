// The game executable: options, window, content registration and the frame loop.
#include "app/Autoplay.h"
#include "app/FrameCapture.h"
#include "app/FrameReadout.h"
#include "app/Options.h"
#include "app/PlayRunner.h"
#include "app/PlayScript.h"
#include "content/Content.h"
#include "content/city/CityBuilder.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Application.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIRenderer.h"
#include "game/car/PlayerCarSetup.h"
#include "game/car/DashBoard.h"
#include "game/city/WayHelper.h"
#include "game/shell/Game.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

using namespace engine;

namespace {

// Picks the scene RunGame loads first; the proving ground is the one case that bypasses the shell.
std::string FirstScene(const app::Options& o) {
    if (o.provingGround) return "proving_ground";
    // The game always starts through its shell; --scene only changes where the shell goes.
    return "boot";
}

// Declared ahead because main calls it and its body comes after main, in a second unnamed
// namespace that counts as the same one.
int RunGame(Window& window, app::FrameReadout& readout, const app::Options& opt,
            const std::vector<app::PlayAction>* script);

// Reads and parses --play's file; false (after one error line) when it cannot be played.
// A fresh folder under the system's temporary one ("" when none can be made).
std::string TemporaryDataFolder() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "roadmere-autoplay-XXXXXX").string();
    // mkdtemp creates the folder and writes its real name over the X's in `pattern`, so the string
    // returned is the finished path.
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

// On failure `actions` is left alone and `code` is the exit code: 2 for a file that cannot be
// read, 3 for a bad line. On success `code` is not touched.
bool LoadScript(const std::string& path, std::vector<app::PlayAction>& actions, int& code) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    if (!in || !(text << in.rdbuf())) {
        Log::Error("play script " + path + " cannot be read");
        code = 2;
        return false;
    }
    app::PlayScript script = app::ParsePlayScript(text.str());
    // One bad line refuses the whole script before a window opens; only the first error is
    // reported.
    if (!script.errors.empty()) {
        const app::PlayError& e = script.errors.front();
        Log::Error(path + ":" + std::to_string(e.line) + ": " + e.message);
        code = 3;
        return false;
    }
    actions = std::move(script.actions);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    auto parsed = app::ParseOptions(argc, argv, error);
    if (!parsed) {
        std::fprintf(stderr, "roadmere: %s\n%s", error.c_str(), app::UsageText());
        return 2;
    }
    const app::Options& opt = *parsed;
    if (opt.help) {
        std::fputs(app::UsageText(), stdout);
        return 0;
    }
    // Answered before the log, the window and the runtime exist, as its result is the exit code
    // itself.
    if (opt.cityStats) return content::city::PrintCityStats();
    // A session that plays itself starts from nothing and leaves nothing behind, unless told where.
    std::string scratchData;
    if (opt.autoplay > 0 && opt.dataDir.empty()) {
        scratchData = TemporaryDataFolder();
        if (scratchData.empty()) {
            std::fprintf(stderr, "roadmere: no temporary data folder could be made\n");
            return 1;
        }
        // The data path has to be settled before Log::OpenFile below, which places log.txt inside
        // it.
        Files::SetPersistentDataPath(scratchData);
    }
    if (!opt.dataDir.empty()) Files::SetPersistentDataPath(opt.dataDir);
    Log::OpenFile(Files::PersistentDataPath() + "/log.txt");
    std::vector<app::PlayAction> script;
    if (!opt.play.empty()) {
        int code = 0;
        if (!LoadScript(opt.play, script, code)) {
            Log::CloseFile();
            return code;
        }
    } else if (opt.listControls) {
        script = app::PlayRunner::ListControlsScript();
    }
    // Asked of the options and not of `script`, since a file holding only comments gives no
    // actions and must still get a runner that ends the game.
    bool scripted = !opt.play.empty() || opt.listControls;

    auto window = Window::Create({.title = "Roadmere", .width = opt.width, .height = opt.height});
    if (!window) {
        std::fprintf(stderr, "roadmere: no window could be opened (is there a display? ./run uses Xvfb without one)\n");
        return 1;
    }
    // Built on the window's handle and GL context, so it is declared after the window and
    // destroyed before it.
    app::FrameReadout readout(window->Handle(), window->GLContext());
    DashBoard::shownOnDrivenCars = opt.dashboard;
    int code = RunGame(*window, readout, opt, scripted ? &script : nullptr);
    // Every sound source is gone with the runtime; now the device can close.
    AudioDevice::Close();
    Log::CloseFile();
    // The log lies in this folder, so it is closed first. The error_code form keeps a failed
    // removal from throwing, and the exit code stands.
    if (!scratchData.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(scratchData, ec);
    }
    return code;
}

namespace {

// Plays the game until something asks it to quit and returns the exit code. The order of the
// locals matters: they are destroyed in reverse, so the runtime goes first, then `autoplay`, which
// was given a reference to `player`, then `player`.
int RunGame(Window& windowRef, app::FrameReadout& readout, const app::Options& opt,
            const std::vector<app::PlayAction>* script) {
    Window* window = &windowRef;
    std::unique_ptr<app::PlayRunner> player;
    std::unique_ptr<app::Autoplay> autoplay;
    // A script wins over --autoplay: with one given, no Autoplay is made.
    if (script)
        player = std::make_unique<app::PlayRunner>(*script, opt.play.empty() ? "--list-controls" : opt.play,
                                                   opt.provingGround ? "proving_ground" : opt.scene, *window);
    else if (opt.autoplay > 0) {
        // Starts with no lines and quitAtEnd false, so having nothing to play does not end the
        // game while it waits for lines to be queued.
        player = std::make_unique<app::PlayRunner>(std::vector<app::PlayAction>{}, "autoplay", opt.scene, *window,
                                                   stdout, false);
        autoplay = std::make_unique<app::Autoplay>(opt.autoplay, *player);
    }
    // Played by itself and not watched: fixed 60 Hz frames, as fast as they come, drawn when it helps.
    const bool fastForward = autoplay && !opt.autoplayRealtime;
    bool drawing = true;
    Runtime runtime;
    content::RegisterAll();
    // Set before the first scene is loaded, so the choices already hold when it starts.
    Game::startScene = opt.scene;
    PlayerCarSetup::freeCamera = opt.freeCamera;
    WayHelper::showLanes = opt.showLanes;

    float frameSeconds = 1.f / 60.f;
    int frame = 0;
    bool lastFrame = false, framesRanOut = false;
    // The lambda reads `frameSeconds` when it is called, so the loop must set the value before
    // Step.
    runtime.SetFrameStartHook([&] { Input::BeginFrame(frameSeconds); });
    double drawMs = 0; // of the frame being logged
    runtime.SetRenderHook([&] {
        // A skipped frame also skips AfterDraw, so the runner goes on seeing the last frame that
        // was drawn.
        if (!drawing) return;
        auto drawStart = std::chrono::steady_clock::now();
        glViewport(0, 0, window->Width(), window->Height());
        glClearColor(0.05f, 0.06f, 0.09f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Renderer::RenderFrame();
        UIRenderer::Draw();
        readout.Draw(frameSeconds);
        if (player) player->AfterDraw();
        // Saved while the picture is still in the back buffer, whose content is undefined after
        // the swap. `lastFrame` is worked out before Step for this test.
        if (lastFrame && !opt.screenshot.empty()) app::SaveFrame(opt.screenshot, window->Width(), window->Height());
        drawMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - drawStart).count();
    });
    window->onPause = [&](bool paused) { runtime.NotifyPause(paused); };

    std::string first = FirstScene(opt);
    // An unknown name ends here with code 2, before the loop starts.
    if (!SceneManager::IsRegistered(first)) {
        Log::Error("no scene named \"" + first + "\"");
        return 2;
    }
    SceneManager::LoadScene(first);

    // The loop paces itself at the target frame rate when the driver does not wait for vsync.
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    // ROADMERE_FRAME_LOG=1 logs each frame's main-thread time (update, physics, drawing).
    const bool frameLog = std::getenv("ROADMERE_FRAME_LOG") != nullptr;
    while (!runtime.QuitRequested()) {
        // Both run before the poll, so events they push are handled in this same frame. Autoplay
        // goes first, so that lines it queues can be started by the runner at once.
        if (autoplay) autoplay->BeforeEvents();
        if (player) player->BeforeEvents();
        if (!window->PollEvents([&](const SDL_Event& e) {
                readout.ProcessEvent(e);
                EventSystem::ProcessEvent(e); // typed text for input fields
            }))
            runtime.RequestQuit();
        auto now = clock::now();
        frameSeconds = fastForward ? 1.f / 30.f : std::chrono::duration<float>(now - last).count();
        // Two equal clock readings would give a step of zero; 0.1 ms keeps game time moving and
        // the step above zero.
        if (frameSeconds <= 0) frameSeconds = 1e-4f;
        last = now;
        ++frame;
        // With --frames 100, frame 100 is still played and drawn, and the quit is asked for after
        // its Step. Zero sets no limit.
        framesRanOut = opt.frames > 0 && frame >= opt.frames;
        // A quit asked for in this frame's events (the window closed, a script ended) comes after it.
        lastFrame = framesRanOut || runtime.QuitRequested();
        // The last frame is drawn even in fast forward, or --screenshot would have nothing to
        // save. DrawFrame is asked only when fast forwarding, which implies that `autoplay`
        // exists.
        drawing = !fastForward || lastFrame || autoplay->DrawFrame();
        runtime.Step(frameSeconds);
        // Without a new drawing there is nothing to show, and a swap could bring up an old buffer.
        if (drawing) window->SwapBuffers();
        if (framesRanOut) runtime.RequestQuit();
        int fps = Application::TargetFrameRate();
        // Taken after the swap, so time spent waiting for vsync counts. At 60 fps the target is
        // 16666 microseconds; a frame that took 10000 sleeps for the other 6666, and one that took
        // longer does not sleep.
        auto spent = clock::now() - now;
        if (frameLog)
            Log::Info("frame " + std::to_string(frame) + ": " +
                      std::to_string(std::chrono::duration<double, std::milli>(spent).count()) + " ms, drawing " +
                      std::to_string(drawMs) + " ms");
        // A target of zero or less means no pacing.
        if (fps > 0 && !fastForward) {
            auto target = std::chrono::microseconds(1000000 / fps);
            if (spent < target) std::this_thread::sleep_for(target - spent);
        }
    }
    const char* what = autoplay ? "the session" : "the script";
    if (player)
        player->GameQuit(framesRanOut ? "--frames " + std::to_string(opt.frames) + " ran out before " + what + " ended"
                                   : std::string("the game quit before ") + what + " ended");
    runtime.NotifyQuit();
    Log::Info("quit after " + std::to_string(frame) + " frames");
    UIRenderer::Shutdown(); // while the GL context still exists
    return player ? player->ExitCode() : 0;
}

} // namespace
