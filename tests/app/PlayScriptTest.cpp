/*
 * Checks the parser that turns a play script into actions, one per line, and into errors that
 * carry a line number. No action is carried out: the tests compare verbs, numbers, words and
 * targets with what the text says. Good lines go through a helper that expects exactly one action;
 * bad ones are set among good lines, to show that an error costs only its own line.
 */
#include "app/PlayScript.h"

#include <SDL.h>

#include <gtest/gtest.h>

using namespace app;

namespace {

// Parses a line that must give one action and no error. A failure is recorded but does not stop
// the test, so an empty action is returned instead of reading past the end of the list.
PlayAction One(const std::string& line) {
    PlayScript s = ParsePlayScript(line);
    EXPECT_TRUE(s.errors.empty()) << line << ": " << (s.errors.empty() ? "" : s.errors[0].message);
    EXPECT_EQ(s.actions.size(), 1u) << line;
    return s.actions.empty() ? PlayAction{} : s.actions[0];
}

} // namespace

TEST(PlayScript, EveryActionWithItsArguments) {
    struct Case {
        const char* line;
        PlayVerb verb;
        // Arguments in the order written. A timeout left out of wait-scene is filled in with the
        // default, while a key without seconds leaves the list empty.
        std::vector<float> numbers;
        // Quotes are removed but case is kept: x.PNG passes the check of the file type and stays
        // as typed.
        std::string word;
    } cases[] = {
        {"wait 1.5", PlayVerb::Wait, {1.5f}, ""},
        {"wait-scene garage", PlayVerb::WaitScene, {kWaitSceneTimeout}, "garage"},
        {"wait-scene city 12", PlayVerb::WaitScene, {12.f}, "city"},
        {"tap 640 360", PlayVerb::TapAt, {640.f, 360.f}, ""},
        {"drag 100 200 300.5 400 0.5", PlayVerb::Drag, {100.f, 200.f, 300.5f, 400.f, 0.5f}, ""},
        {"pinch 640 360 100 300 1", PlayVerb::Pinch, {640.f, 360.f, 100.f, 300.f, 1.f}, ""},
        {"key Escape", PlayVerb::Key, {}, "Escape"},
        {"key W 2", PlayVerb::Key, {2.f}, "W"},
        {"key \"Left Shift\"", PlayVerb::Key, {}, "Left Shift"},
        {"shot /tmp/x.PNG", PlayVerb::Shot, {}, "/tmp/x.PNG"},
        {"shot out/x.jpg", PlayVerb::Shot, {}, "out/x.jpg"},
        {"shot \"my shots/x.jpeg\"", PlayVerb::Shot, {}, "my shots/x.jpeg"},
        {"list", PlayVerb::List, {}, ""},
        {"mark-car", PlayVerb::MarkCar, {}, ""},
        {"expect-moved 12.5", PlayVerb::ExpectMoved, {12.5f}, ""},
        {"print-car", PlayVerb::PrintCar, {}, ""},
        {"quit", PlayVerb::Quit, {}, ""},
    };
    for (const Case& c : cases) {
        std::string line = c.line;
        PlayAction a = One(line);
        EXPECT_EQ(a.verb, c.verb) << line;
        EXPECT_EQ(a.numbers, c.numbers) << line;
        EXPECT_EQ(a.word, c.word) << line;
        EXPECT_EQ(a.source, line);
        EXPECT_EQ(a.line, 1);
    }
    // Key names become SDL key codes while parsing, so a wrong name is an error of the script and
    // not of the run. A name with a space needs quotes.
    EXPECT_EQ(One("key Escape").keyCode, SDLK_ESCAPE);
    EXPECT_EQ(One("key w").keyCode, SDLK_w);
    EXPECT_EQ(One("key Return").keyCode, SDLK_RETURN);
    EXPECT_EQ(One("key \"Left Shift\"").keyCode, SDLK_LSHIFT);
}

TEST(PlayScript, TargetsByNameTextAndOrdinal) {
    struct Case {
        const char* line;
        PlayVerb verb;
        std::string name;
        // Quotes make the target a text to look for, a bare word an object name. A #K counts as
        // the ordinal only outside the quotes; within them # is part of the text. Without it the
        // ordinal is 1.
        bool byText;
        int ordinal;
    } cases[] = {
        {"tap buyButton", PlayVerb::Tap, "buyButton", false, 1},
        {"tap carButton#3", PlayVerb::Tap, "carButton", false, 3},
        {"tap \"车库\"", PlayVerb::Tap, "车库", true, 1},
        {"tap \"车库\"#2", PlayVerb::Tap, "车库", true, 2},
        {"expect \"two words\"", PlayVerb::Expect, "two words", true, 1},
        {"expect-not \"say \\\"hi\\\" \\\\ \\n end\"", PlayVerb::ExpectNot, "say \"hi\" \\ \n end", true, 1},
        {"expect \"# not a comment\"", PlayVerb::Expect, "# not a comment", true, 1},
        {"expect \"\"", PlayVerb::Expect, "", true, 1},
        {"tap 640", PlayVerb::Tap, "640", false, 1}, // one word is always a target
    };
    for (const Case& c : cases) {
        PlayAction a = One(c.line);
        EXPECT_EQ(a.verb, c.verb) << c.line;
        EXPECT_EQ(a.target.name, c.name) << c.line;
        EXPECT_EQ(a.target.byText, c.byText) << c.line;
        EXPECT_EQ(a.target.ordinal, c.ordinal) << c.line;
    }
}

TEST(PlayScript, CommentsBlankLinesAndLineNumbers) {
    PlayScript s = ParsePlayScript("\xEF\xBB\xBF# a whole-line comment\r\n"
                                   "\n"
                                   "   \t\n"
                                   "wait 1   # a comment after an action\r\n"
                                   "tap Buy#2 # the ordinal is no comment, this is\n"
                                   "  quit");
    ASSERT_TRUE(s.errors.empty()) << s.errors[0].message;
    ASSERT_EQ(s.actions.size(), 3u);
    EXPECT_EQ(s.actions[0].line, 4);
    // The source keeps the trailing comment but not the carriage return.
    EXPECT_EQ(s.actions[0].source, "wait 1   # a comment after an action");
    EXPECT_EQ(s.actions[1].line, 5);
    EXPECT_EQ(s.actions[1].target.name, "Buy");
    // A # joined to the word starts an ordinal; the next one, after a space, starts a comment.
    EXPECT_EQ(s.actions[1].target.ordinal, 2);
    EXPECT_EQ(s.actions[2].line, 6);
    EXPECT_EQ(s.actions[2].verb, PlayVerb::Quit);
    EXPECT_TRUE(ParsePlayScript("").actions.empty());
    EXPECT_TRUE(ParsePlayScript("").errors.empty());
}

TEST(PlayScript, BadLinesAreReportedWithTheirLineNumbers) {
    struct Case {
        // The number of words picks the form of tap: one is a target, two are X and Y. So "tap 10
        // y" complains about Y instead of looking for a control.
        const char* line;
        // A piece of the expected message, so the wording around it is free. Empty means that the
        // line is no error.
        const char* says;
    } cases[] = {
        {"jump 3", "unknown action \"jump\""},
        {"\"tap\" Buy", "starts with an action"},
        {"wait", "usage: wait SECONDS"},
        {"wait 1 2", "usage: wait SECONDS"},
        {"wait soon", "SECONDS must be a number"},
        {"wait -1", "cannot be negative"},
        {"wait nan", "must be a number"},
        {"wait-scene", "usage: wait-scene NAME [TIMEOUT]"},
        {"wait-scene garage later", "TIMEOUT must be a number"},
        {"tap", "usage: tap TARGET or tap X Y"},
        {"tap 10 y", "Y must be a number"},
        {"tap 1 2 3", "usage: tap"},
        {"tap \"open", "a quote is not closed"},
        {"tap \"a\"b", "a space must follow a closing quote"},
        {"tap \"a\\q\"", "unknown escape \\q"},
        {"tap Buy#0", "#K needs a whole number from 1"},
        {"tap Buy#x", "#K needs a whole number from 1"},
        {"tap \"Buy\"#", "#K needs a whole number from 1"},
        {"tap #2", "usage: tap"},      // the comment takes the would-be target
        {"   # indented comment", ""}, // no action, no error
        {"tap Buy#", "#K needs a whole number from 1"},
        {"drag 1 2 3 4", "usage: drag X1 Y1 X2 Y2 SECONDS"},
        {"pinch 1 2 3 4 -1", "cannot be negative"},
        {"key", "usage: key NAME [SECONDS]"},
        {"key Foo", "no key is named \"Foo\""},
        {"key W long", "SECONDS must be a number"},
        {"expect", "usage: expect TARGET"},
        {"expect-not a b", "usage: expect-not TARGET"},
        {"shot", "usage: shot FILE"},
        {"shot x.bmp", "shot takes a .png or .jpg file"},
        {"shot .png", "shot takes a .png or .jpg file"},
        {"list all", "usage: list"},
        {"mark-car here", "usage: mark-car"},
        {"expect-moved", "usage: expect-moved METRES"},
        {"expect-moved far", "METRES must be a number"},
        {"expect-moved -3", "cannot be negative"},
        {"print-car x", "usage: print-car"},
        {"quit now", "usage: quit"},
    };
    for (const Case& c : cases) {
        // The bad line sits third, after a good one and a blank one.
        PlayScript s = ParsePlayScript(std::string("wait 1\n\n") + c.line + "\nquit\n");
        if (!*c.says) {
            EXPECT_TRUE(s.errors.empty()) << c.line;
            EXPECT_EQ(s.actions.size(), 2u) << c.line;
            continue;
        }
        // One bad line gives one error, not a chain of them. The check is fatal because the first
        // error is read next.
        ASSERT_EQ(s.errors.size(), 1u) << c.line;
        EXPECT_EQ(s.errors[0].line, 3) << c.line;
        EXPECT_NE(s.errors[0].message.find(c.says), std::string::npos) << c.line << " -> " << s.errors[0].message;
        EXPECT_EQ(s.actions.size(), 2u) << c.line; // the good lines still parse
    }
    // Parsing goes on after an error, so one pass reports both bad lines, in script order.
    PlayScript many = ParsePlayScript("jump\nwait 1\nfly\n");
    ASSERT_EQ(many.errors.size(), 2u);
    EXPECT_EQ(many.errors[0].line, 1);
    EXPECT_EQ(many.errors[1].line, 3);
}
