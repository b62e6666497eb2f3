/*
 * Turns the command line into an Options value and holds the help text. ParseOptions scans the
 * words once from left to right, each branch taking its own value words, and checks afterwards for
 * options that exclude each other. The first problem ends the parse with nullopt and a message in
 * the caller's error string, so a partly filled Options never gets out.
 */
#include "app/Options.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace app {

namespace {
// Accepts a number only when it fills the whole string: "12x" stops at the x and fails, as do an
// empty string, a leading space or plus sign, and a value too large for int. On a failed
// conversion out keeps its old value, but for "12x" it has already become 12.
bool ParseInt(const char* s, int& out) {
    auto [p, ec] = std::from_chars(s, s + std::strlen(s), out);
    return ec == std::errc() && *p == '\0';
}
} // namespace

// The adjacent literals join into one string that lives as long as the program, so the caller must
// not free it.
const char* UsageText() {
    return "usage: roadmere [options]\n"
           "  --scene NAME        open scene NAME first\n"
           "  --frames N          quit after N frames\n"
           "  --screenshot FILE   save the last frame as FILE (.jpg or .png)\n"
           "  --data DIR          keep saved files in DIR\n"
           "  --proving-ground    drive your current car (or a test car) on the proving ground\n"
           "  --free-camera       look round with a free camera (Alt+left orbit, right look, middle pan)\n"
           "  --show-lanes        draw the city's traffic lanes as road outlines\n"
           "  --dashboard         show the driven car's dashboard overlay\n"
           "  --size WxH          window size (default 1280x720)\n"
           "  --play FILE         play the player actions of script FILE, then quit (exit 3 when a\n"
           "                      line cannot be carried out); one action a line, # starts a comment:\n"
           "                        wait SECONDS | wait-scene NAME [TIMEOUT] | tap TARGET | tap X Y\n"
           "                        drag X1 Y1 X2 Y2 SECONDS | pinch X Y FROM_PX TO_PX SECONDS\n"
           "                        key NAME [SECONDS] | expect TARGET | expect-not TARGET\n"
           "                        shot FILE | list | quit\n"
           "                      TARGET: an object name or a \"shown text\", NAME#K for the K-th;\n"
           "                      X Y: window pixels from the top left\n"
           "  --list-controls     once the first playable screen is drawn, print its controls as\n"
           "                      name<TAB>label<TAB>x<TAB>y and quit\n"
           "  --city-stats        print the city's meshes, vertices and draw calls per layer\n"
           "  --autoplay [N]      play by itself: buy the first affordable car, drive to the city and\n"
           "                      race the first offer N times (default 1), printing one line per race;\n"
           "                      as fast as the machine allows, in a temporary data folder unless --data\n"
           "  --autoplay-realtime the same at the normal pace, for watching\n";
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Steps i onto the following word, so the loop does not read that word as an option. It
        // takes the word even when it starts with a dash: "--scene --help" opens a scene called
        // "--help".
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                error = std::string(name) + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--scene") {
            const char* v = value("--scene");
            if (!v) return std::nullopt;
            o.scene = v;
        } else if (a == "--frames") {
            const char* v = value("--frames");
            if (!v) return std::nullopt;
            // Zero is refused here because 0 is the default that stands for no frame count given.
            if (!ParseInt(v, o.frames) || o.frames < 1) {
                error = "--frames needs a positive whole number";
                return std::nullopt;
            }
        } else if (a == "--screenshot") {
            const char* v = value("--screenshot");
            if (!v) return std::nullopt;
            o.screenshot = v;
        } else if (a == "--data") {
            const char* v = value("--data");
            if (!v) return std::nullopt;
            o.dataDir = v;
        } else if (a == "--size") {
            const char* v = value("--size");
            if (!v) return std::nullopt;
            std::string s = v;
            // Split at the first x: "800x600" gives 800 and 600, while "800x600x2" fails because
            // "600x2" is not a whole number. Each side must be at least 64.
            auto x = s.find('x');
            if (x == std::string::npos || !ParseInt(s.substr(0, x).c_str(), o.width) ||
                !ParseInt(s.substr(x + 1).c_str(), o.height) || o.width < 64 || o.height < 64) {
                error = "--size needs WIDTHxHEIGHT";
                return std::nullopt;
            }
        } else if (a == "--play") {
            const char* v = value("--play");
            if (!v) return std::nullopt;
            o.play = v;
        } else if (a == "--list-controls") {
            o.listControls = true;
        } else if (a == "--proving-ground") {
            o.provingGround = true;
        } else if (a == "--free-camera") {
            o.freeCamera = true;
        } else if (a == "--show-lanes") {
            o.showLanes = true;
        } else if (a == "--dashboard") {
            o.dashboard = true;
        } else if (a == "--city-stats") {
            o.cityStats = true;
        } else if (a == "--autoplay" || a == "--autoplay-realtime") {
            if (a == "--autoplay-realtime") o.autoplayRealtime = true;
            // The maximum keeps a count given earlier: "--autoplay 3 --autoplay-realtime" still
            // plays 3 races, while either option alone plays 1.
            o.autoplay = std::max(o.autoplay, 1);
            // the count is optional: only a whole number after it is taken as one
            int n = 0;
            // Any following word without a leading dash has to be the count, so "--autoplay fast"
            // is an error. A word with a dash is left for the next turn of the loop, where "-3"
            // ends as an unknown option.
            if (i + 1 < argc && argv[i + 1][0] != '-') {
                if (!ParseInt(argv[i + 1], n) || n < 1) {
                    error = a + " takes a positive whole number of races";
                    return std::nullopt;
                }
                o.autoplay = n;
                ++i;
            }
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad option later on the line still returns an error
            // instead of the help flag.
            o.help = true;
        } else {
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    // Tested after the loop so that the order of the options on the line makes no difference.
    if (o.autoplay > 0 && (o.listControls || !o.play.empty())) {
        error = "--autoplay plays by itself: not with --play or --list-controls";
        return std::nullopt;
    }
    if (o.listControls && !o.play.empty()) {
        error = "--list-controls and --play do not go together (a script can say list)";
        return std::nullopt;
    }
    return o;
}

} // namespace app
