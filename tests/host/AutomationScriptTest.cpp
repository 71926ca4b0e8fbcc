/*
 * Table tests for host::parseScriptLine, which turns one script line into either a command or an
 * error string. Each good case gives the expected kind, coordinates, time in ms and path. Blank
 * and comment-only lines parse to Kind::None. Bad lines must yield no command and a non-empty
 * error. Separate tables cover tap-text and wait-for: their text is either the rest of the line or
 * a quoted string, and wait-for may end in a time.
 */
#include "host/AutomationScript.h"

#include <gtest/gtest.h>

using host::parseScriptLine;
using Kind = host::ScriptCommand::Kind;

namespace {

// One expected parse. Fields a command does not take are listed as 0 or "", so each case also
// checks that unused fields stay empty.
struct GoodLine {
    const char* line;
    Kind kind;
    double x1, y1, x2, y2, ms;
    const char* path;
};

class ScriptGoodLine : public testing::TestWithParam<GoodLine> {};

TEST_P(ScriptGoodLine, Reads) {
    const auto& c = GetParam();
    auto r = parseScriptLine(c.line);
    // Stops the case before dereferencing an empty command, and prints the parser's reason.
    ASSERT_TRUE(r.command) << r.error;
    EXPECT_EQ(r.command->kind, c.kind);
    EXPECT_DOUBLE_EQ(r.command->x1, c.x1);
    EXPECT_DOUBLE_EQ(r.command->y1, c.y1);
    EXPECT_DOUBLE_EQ(r.command->x2, c.x2);
    EXPECT_DOUBLE_EQ(r.command->y2, c.y2);
    EXPECT_DOUBLE_EQ(r.command->ms, c.ms);
    EXPECT_EQ(r.command->path, c.path);
}

// Defaults show here: a drag without a time gets 300 ms, and idle without one gets 10000. "wait 0"
// is accepted. A trailing "\r", outer blanks and a trailing # comment are dropped before reading.
INSTANTIATE_TEST_SUITE_P(
    Commands, ScriptGoodLine,
    testing::Values(GoodLine{"", Kind::None, 0, 0, 0, 0, 0, ""},
                    GoodLine{"   \t ", Kind::None, 0, 0, 0, 0, 0, ""},
                    GoodLine{"# a comment", Kind::None, 0, 0, 0, 0, 0, ""},
                    GoodLine{"tap 160 300", Kind::Tap, 160, 300, 0, 0, 0, ""},
                    GoodLine{"  tap 10.5 20.25  # the button", Kind::Tap, 10.5, 20.25, 0, 0, 0, ""},
                    GoodLine{"tap 1 2\r", Kind::Tap, 1, 2, 0, 0, 0, ""},
                    GoodLine{"press 5 6", Kind::Press, 5, 6, 0, 0, 0, ""},
                    GoodLine{"release 7 8", Kind::Release, 7, 8, 0, 0, 0, ""},
                    GoodLine{"drag 160 400 160 100", Kind::Drag, 160, 400, 160, 100, 300, ""},
                    GoodLine{"drag 300 80 40 80 150", Kind::Drag, 300, 80, 40, 80, 150, ""},
                    GoodLine{"wait 250", Kind::Wait, 0, 0, 0, 0, 250, ""},
                    GoodLine{"wait 0", Kind::Wait, 0, 0, 0, 0, 0, ""},
                    GoodLine{"idle", Kind::Idle, 0, 0, 0, 0, 10000, ""},
                    GoodLine{"idle 2000", Kind::Idle, 0, 0, 0, 0, 2000, ""},
                    GoodLine{"advance 7000", Kind::Advance, 0, 0, 0, 0, 7000, ""},
                    GoodLine{"activate", Kind::Activate, 0, 0, 0, 0, 0, ""},
                    GoodLine{"deactivate", Kind::Deactivate, 0, 0, 0, 0, 0, ""},
                    GoodLine{"shot /tmp/a.png", Kind::Shot, 0, 0, 0, 0, 0, "/tmp/a.png"},
                    GoodLine{"dump out.json", Kind::Dump, 0, 0, 0, 0, 0, "out.json"},
                    GoodLine{"dump -", Kind::Dump, 0, 0, 0, 0, 0, "-"},
                    GoodLine{"window-shot w.png", Kind::WindowShot, 0, 0, 0, 0, 0, "w.png"},
                    GoodLine{"quit", Kind::Quit, 0, 0, 0, 0, 0, ""}));

// Each line must come back with no command and a reason.
class ScriptBadLine : public testing::TestWithParam<const char*> {};

TEST_P(ScriptBadLine, IsRefusedWithAReason) {
    auto r = parseScriptLine(GetParam());
    EXPECT_FALSE(r.command);
    EXPECT_FALSE(r.error.empty());
}

// Refused: wrong case or spelling, wrong argument counts, non-numbers, a unit such as "2px", an
// out-of-range 1e999, and negative times. "-" is refused as a path for shot and window-shot,
// though dump accepts it.
INSTANTIATE_TEST_SUITE_P(Errors, ScriptBadLine,
                         testing::Values("tapp 1 2", "TAP 1 2", "tap", "tap 1", "tap 1 2 3",
                                         "tap x 2", "tap 1 2px", "tap 1e999 2", "drag 1 2 3",
                                         "drag 1 2 3 4 5 6", "wait", "wait -5", "wait soon",
                                         "idle 1 2", "idle -1", "advance", "advance -1",
                                         "advance 1 2", "drag 1 2 3 4 -1", "activate now", "shot",
                                         "shot -", "dump", "dump a b", "quit now", "window-shot",
                                         "window-shot -", "window-shot a b"));

// One expected tap-text or wait-for parse; ms matters only for WaitFor.
struct TextLine {
    const char* line;
    Kind kind;
    const char* text;
    double ms;
};

class ScriptTextLine : public testing::TestWithParam<TextLine> {};

TEST_P(ScriptTextLine, ReadsTheTextAndTheTime) {
    const auto& c = GetParam();
    auto r = parseScriptLine(c.line);
    ASSERT_TRUE(r.command) << r.error;
    EXPECT_EQ(r.command->kind, c.kind);
    EXPECT_EQ(r.command->text, c.text);
    // tap-text takes no time, so its ms is not compared.
    if (c.kind == Kind::WaitFor) {
        EXPECT_DOUBLE_EQ(r.command->ms, c.ms);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ScriptTextLine,
    testing::Values(
        TextLine{"tap-text Download", Kind::TapText, "Download", 0},
        // The rest of the line, inner spaces kept, outer ones and a comment not.
        TextLine{"tap-text   Set As  Current Tone?  # install", Kind::TapText,
                 "Set As  Current Tone?", 0},
        TextLine{"tap-text 默认", Kind::TapText, "默认", 0},
        // A tap-text text may end in a number: there is no time to take.
        TextLine{"tap-text Page 2", Kind::TapText, "Page 2", 0},
        TextLine{"tap-text \"a # b\"", Kind::TapText, "a # b", 0},
        TextLine{"tap-text \"say \\\"hi\\\" \\\\ \"", Kind::TapText, "say \"hi\" \\ ", 0},
        TextLine{"wait-for Current Selected", Kind::WaitFor, "Current Selected", 10000},
        TextLine{"wait-for Current Selected 2500", Kind::WaitFor, "Current Selected", 2500},
        // One word is always the text; quotes keep a trailing number in it.
        TextLine{"wait-for 2500", Kind::WaitFor, "2500", 10000},
        TextLine{"wait-for \"Page 2\"", Kind::WaitFor, "Page 2", 10000},
        TextLine{"wait-for \"Page 2\" 300 # short", Kind::WaitFor, "Page 2", 300}));

// Refused: empty, blank or "" text, an unclosed quote, and words after a closing quote for
// tap-text. For wait-for: a time that is not a number, that is negative or that comes twice, and
// text that is only a comment.
INSTANTIATE_TEST_SUITE_P(TextErrors, ScriptBadLine,
                         testing::Values("tap-text", "tap-text   ", "tap-text \"\"",
                                         "tap-text \"open", "tap-text \"a\" b", "wait-for",
                                         "wait-for \"a\" soon", "wait-for \"a\" 1 2",
                                         "wait-for \"a\" -5", "wait-for # nothing"));

// The error must name the unknown word so the script's author sees which command was refused.
TEST(ScriptLine, UnknownCommandIsNamedInTheError) {
    auto r = parseScriptLine("swipe 1 2");
    EXPECT_NE(r.error.find("swipe"), std::string::npos);
}

} // namespace
