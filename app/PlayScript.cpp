/*
 * Turns the text of a play script into a list of actions and a list of errors. Each line is cut
 * into tokens, the first token picks the verb, and the rest are checked and stored in the action's
 * numbers, word or target. The helpers give up on a line by throwing BadLine, which
 * ParsePlayScript catches line by line, so one bad line does not hide the errors after it. No
 * state is kept from one call to the next.
 */
#include "app/PlayScript.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace app {
namespace {

struct Token {
    std::string text;
    bool quoted = false;
    int ordinal = 0; // a quoted text's "#K"; 0 when none
};

// Thrown without a line number, which the helpers do not know; ParsePlayScript adds it on
// catching.
struct BadLine {
    std::string message;
};

bool AllDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The whole text must be used up, so "2x" fails just as "", "0" and a value too large for an int
// do.
int ParseOrdinal(std::string_view digits) {
    int k = 0;
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), k);
    if (ec != std::errc() || p != digits.data() + digits.size() || k < 1)
        throw BadLine{"#K needs a whole number from 1"};
    return k;
}

// Splits a line into words; a quoted word keeps its spaces and takes \" \\ \n \t. A word that
// starts with # begins the comment.
std::vector<Token> Tokenize(std::string_view s) {
    std::vector<Token> out;
    size_t i = 0;
    auto space = [](char c) { return c == ' ' || c == '\t'; };
    while (i < s.size()) {
        if (space(s[i])) {
            ++i;
            continue;
        }
        // Reached only at the start of a word, so Row#2 keeps its # while in "Row #2" the second
        // part is dropped as a comment.
        if (s[i] == '#') break;
        Token t;
        if (s[i] == '"') {
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < s.size()) {
                char c = s[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c != '\\') {
                    t.text += c;
                    continue;
                }
                // A lone backslash at the end of the line leaves the quote open, so it is reported
                // as not closed.
                if (i >= s.size()) break;
                char e = s[i++];
                if (e == 'n') t.text += '\n';
                else if (e == 't') t.text += '\t';
                else if (e == '"' || e == '\\') t.text += e;
                else throw BadLine{std::string("unknown escape \\") + e + " in quotes"};
            }
            if (!closed) throw BadLine{"a quote is not closed"};
            // The ordinal must touch the closing quote: "Play"#2 gives the text Play and ordinal
            // 2, while a space before the # would start a comment.
            if (i < s.size() && s[i] == '#') {
                size_t end = i + 1;
                while (end < s.size() && !space(s[end])) ++end;
                t.ordinal = ParseOrdinal(s.substr(i + 1, end - i - 1));
                i = end;
            } else if (i < s.size() && !space(s[i])) {
                throw BadLine{"a space must follow a closing quote"};
            }
        } else {
            size_t end = i;
            while (end < s.size() && !space(s[end])) ++end;
            t.text = std::string(s.substr(i, end - i));
            i = end;
        }
        out.push_back(std::move(t));
    }
    return out;
}

// Gives no value for a quoted word, for trailing characters as in 5s, or for inf and nan, which
// from_chars reads but isfinite turns away.
std::optional<float> Number(const Token& t) {
    if (t.quoted) return std::nullopt;
    float v = 0;
    const char* b = t.text.data();
    const char* e = b + t.text.size();
    auto [p, ec] = std::from_chars(b, e, v);
    if (ec != std::errc() || p != e || !std::isfinite(v)) return std::nullopt;
    return v;
}

float NumberOr(const Token& t, const char* what) {
    auto v = Number(t);
    if (!v) throw BadLine{std::string(what) + " must be a number, not \"" + t.text + "\""};
    return *v;
}

// Serves pixel distances and metres too, since they share the rule of zero or more; `what` puts
// the right name in the message.
float Seconds(const Token& t, const char* what) {
    float v = NumberOr(t, what);
    if (v < 0) throw BadLine{std::string(what) + " cannot be negative"};
    return v;
}

engine::ControlQuery Target(const Token& t) {
    engine::ControlQuery q;
    q.byText = t.quoted;
    q.name = t.text;
    if (t.quoted) {
        if (t.ordinal) q.ordinal = t.ordinal;
        return q;
    }
    // The last # counts, so Row#A#3 becomes the name Row#A with ordinal 3, while Row#A alone is
    // refused because A is not a number.
    if (auto hash = t.text.rfind('#'); hash != std::string::npos) {
        std::string_view k = std::string_view(t.text).substr(hash + 1);
        if (!AllDigits(k)) throw BadLine{"#K needs a whole number from 1"};
        q.ordinal = ParseOrdinal(k);
        q.name = t.text.substr(0, hash);
    }
    if (q.name.empty()) throw BadLine{"the target has no name"};
    return q;
}

bool IsImageFile(std::string f) {
    std::transform(f.begin(), f.end(), f.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    auto ends = [&](std::string_view x) {
        // The strict comparison asks for at least one character before the ending, so a bare
        // ".png" is refused.
        return f.size() > x.size() && f.compare(f.size() - x.size(), x.size(), x) == 0;
    };
    return ends(".png") || ends(".jpg") || ends(".jpeg");
}

// `t` must hold at least the verb, or size() - 1 would wrap round; ParsePlayScript skips lines
// without tokens for that reason.
void Arity(const std::vector<Token>& t, size_t min, size_t max, const char* usage) {
    size_t n = t.size() - 1;
    if (n < min || n > max) throw BadLine{std::string("usage: ") + usage};
}

// Numbers are stored in the order they are written, and their place is all that tells them apart:
// "drag 10 20 300 20 0.5" gives {10, 20, 300, 20, 0.5}.
PlayAction ParseLine(const std::vector<Token>& t) {
    PlayAction a;
    const std::string& verb = t[0].text;
    if (t[0].quoted) throw BadLine{"a line starts with an action, not a quote"};
    if (verb == "wait") {
        Arity(t, 1, 1, "wait SECONDS");
        a.verb = PlayVerb::Wait;
        a.numbers = {Seconds(t[1], "SECONDS")};
    } else if (verb == "wait-scene") {
        Arity(t, 1, 2, "wait-scene NAME [TIMEOUT]");
        a.verb = PlayVerb::WaitScene;
        a.word = t[1].text;
        float timeout = t.size() > 2 ? Seconds(t[2], "TIMEOUT") : kWaitSceneTimeout;
        a.numbers = {timeout};
    } else if (verb == "tap") {
        Arity(t, 1, 2, "tap TARGET or tap X Y");
        // Two arguments mean a point, so a text with a space needs quotes: "tap Start Race" fails
        // because Start is not a number.
        if (t.size() == 3) {
            a.verb = PlayVerb::TapAt;
            a.numbers = {NumberOr(t[1], "X"), NumberOr(t[2], "Y")};
        } else {
            a.verb = PlayVerb::Tap;
            a.target = Target(t[1]);
        }
    } else if (verb == "drag") {
        Arity(t, 5, 5, "drag X1 Y1 X2 Y2 SECONDS");
        a.verb = PlayVerb::Drag;
        a.numbers = {NumberOr(t[1], "X1"), NumberOr(t[2], "Y1"), NumberOr(t[3], "X2"), NumberOr(t[4], "Y2"),
                     Seconds(t[5], "SECONDS")};
    } else if (verb == "pinch") {
        Arity(t, 5, 5, "pinch X Y FROM_PX TO_PX SECONDS");
        a.verb = PlayVerb::Pinch;
        a.numbers = {NumberOr(t[1], "X"), NumberOr(t[2], "Y"), Seconds(t[3], "FROM_PX"), Seconds(t[4], "TO_PX"),
                     Seconds(t[5], "SECONDS")};
    } else if (verb == "key") {
        Arity(t, 1, 2, "key NAME [SECONDS]");
        a.verb = PlayVerb::Key;
        a.word = t[1].text;
        // SDL key names may hold a space and then need quotes, as in key "Left Shift" 2. Without
        // SECONDS, `numbers` stays empty.
        a.keyCode = int(SDL_GetKeyFromName(a.word.c_str()));
        if (a.keyCode == SDLK_UNKNOWN) throw BadLine{"no key is named \"" + a.word + "\""};
        if (t.size() > 2) a.numbers = {Seconds(t[2], "SECONDS")};
    } else if (verb == "expect" || verb == "expect-not") {
        Arity(t, 1, 1, verb == "expect" ? "expect TARGET" : "expect-not TARGET");
        a.verb = verb == "expect" ? PlayVerb::Expect : PlayVerb::ExpectNot;
        a.target = Target(t[1]);
    } else if (verb == "shot") {
        Arity(t, 1, 1, "shot FILE");
        a.verb = PlayVerb::Shot;
        a.word = t[1].text;
        if (!IsImageFile(a.word)) throw BadLine{"shot takes a .png or .jpg file"};
    } else if (verb == "mark-car" || verb == "print-car") {
        Arity(t, 0, 0, verb == "mark-car" ? "mark-car" : "print-car");
        a.verb = verb == "mark-car" ? PlayVerb::MarkCar : PlayVerb::PrintCar;
    } else if (verb == "expect-moved") {
        Arity(t, 1, 1, "expect-moved METRES");
        a.verb = PlayVerb::ExpectMoved;
        a.numbers = {Seconds(t[1], "METRES")};
    } else if (verb == "list" || verb == "quit") {
        Arity(t, 0, 0, verb == "list" ? "list" : "quit");
        a.verb = verb == "list" ? PlayVerb::List : PlayVerb::Quit;
    } else {
        throw BadLine{"unknown action \"" + verb + "\""};
    }
    return a;
}

std::string Trimmed(std::string_view s) {
    size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
    // For a line of blanks both searches give npos, and substr would throw on such a start.
    return b == std::string_view::npos ? std::string() : std::string(s.substr(b, e - b + 1));
}

} // namespace

PlayScript ParsePlayScript(std::string_view text) {
    PlayScript script;
    // A UTF-8 byte order mark would otherwise stick to the first word and make it an unknown
    // action.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    int number = 0;
    while (!text.empty() || number == 0) {
        ++number;
        size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // The rest is cut off before the line is parsed, so the `continue` and the catch below
        // both move on to the next line.
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        // Tokenize does not count a carriage return as a space, so one left by Windows line ends
        // would become part of the last word.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        try {
            std::vector<Token> tokens = Tokenize(line);
            if (tokens.empty()) continue;
            PlayAction a = ParseLine(tokens);
            a.line = number;
            a.source = Trimmed(line);
            script.actions.push_back(std::move(a));
        } catch (const BadLine& bad) {
            script.errors.push_back({number, bad.message});
        }
    }
    return script;
}

} // namespace app
