/*
 * Turns one script line into a ScriptCommand, or into an error message. parseScriptLine strips a
 * trailing comment and splits the rest on blanks, then picks a path by the first word. echo keeps
 * the raw rest of the line. tap-text and wait-for go to parseTextCommand for their free or quoted
 * text. Any other name is looked up in the shapes table, which gives its kind and how many
 * arguments it takes. Numbers must be whole finite words, and times must not be negative.
 */
#include "host/AutomationScript.h"

#include <charconv>
#include <cmath>
#include <map>
#include <vector>

namespace host {
namespace {

// Splits on space, tab and carriage return, so CRLF scripts read cleanly. The views point into
// line and are valid only while its storage lives.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
            ++i;
        }
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            ++i;
        }
        if (i > start) {
            out.push_back(line.substr(start, i - start));
        }
    }
    return out;
}

// The whole word must parse, so "12px" is refused. Infinities and NaN, which from_chars can read,
// are refused too.
std::optional<double> number(std::string_view w) {
    double v = 0;
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (ec != std::errc() || end != w.data() + w.size() || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

using Kind = ScriptCommand::Kind;

struct Shape {
    Kind kind;
    size_t minArgs;
    size_t maxArgs;
};

// Allowed argument counts per name; drag takes an optional duration, and idle an optional limit.
// echo, tap-text and wait-for are handled before this lookup.
const std::map<std::string_view, Shape>& shapes() {
    static const std::map<std::string_view, Shape> table = {
        {"tap", {Kind::Tap, 2, 2}},
        {"press", {Kind::Press, 2, 2}},
        {"release", {Kind::Release, 2, 2}},
        {"drag", {Kind::Drag, 4, 5}},
        {"wait", {Kind::Wait, 1, 1}},
        {"idle", {Kind::Idle, 0, 1}},
        {"advance", {Kind::Advance, 1, 1}},
        {"activate", {Kind::Activate, 0, 0}},
        {"deactivate", {Kind::Deactivate, 0, 0}},
        {"shot", {Kind::Shot, 1, 1}},
        {"dump", {Kind::Dump, 1, 1}},
        {"window-shot", {Kind::WindowShot, 1, 1}},
        {"quit", {Kind::Quit, 0, 0}},
    };
    return table;
}

ScriptLineResult fail(std::string message) {
    return {std::nullopt, std::move(message)};
}

// `#` starts a comment unless it stands inside a quoted text.
std::string_view withoutComment(std::string_view line) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        // A backslash inside quotes skips the next character, so \" does not end the quoted text.
        if (quoted && line[i] == '\\') {
            ++i;
        } else if (line[i] == '"') {
            quoted = !quoted;
        } else if (line[i] == '#' && !quoted) {
            return line.substr(0, i);
        }
    }
    return line;
}

// An all-blank input gives an empty view.
std::string_view trimmed(std::string_view s) {
    constexpr std::string_view blanks = " \t\r";
    const size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// `tap-text TEXT` and `wait-for TEXT [MS]`: the text is the rest of the line, or a quoted
// text ("…", with \" and \\) when it holds a `#` or ends in what reads as a time.
ScriptLineResult parseTextCommand(Kind kind, std::string_view name, std::string_view rest) {
    ScriptCommand cmd;
    cmd.kind = kind;
    cmd.ms = kDefaultWaitForMs;
    const bool takesTime = kind == Kind::WaitFor;
    rest = trimmed(rest);
    std::vector<std::string_view> after;
    if (!rest.empty() && rest.front() == '"') {
        size_t i = 1;
        bool closed = false;
        for (; i < rest.size(); ++i) {
            if (rest[i] == '\\' && i + 1 < rest.size()) {
                cmd.text += rest[++i];
            } else if (rest[i] == '"') {
                closed = true;
                break;
            } else {
                cmd.text += rest[i];
            }
        }
        if (!closed) {
            return fail("the quoted text has no closing quote");
        }
        // Whatever follows the closing quote must be at most one word, the time for wait-for.
        after = words(rest.substr(i + 1));
    } else {
        auto w = words(rest);
        // The last word is taken as a time only when it reads as a number and is not the only
        // word. "wait-for Score 100" gives text "Score" with 100 ms; "wait-for 100" gives text
        // "100" with the default time.
        if (takesTime && w.size() >= 2 && number(w.back())) {
            after.push_back(w.back());
            // Cuts rest at the start of the time word, found by pointer difference within the same
            // view.
            rest = trimmed(rest.substr(0, static_cast<size_t>(w.back().data() - rest.data())));
        }
        cmd.text = std::string(rest);
    }
    // A text made only of blanks is refused, quoted or not.
    if (trimmed(cmd.text).empty()) {
        return fail("\"" + std::string(name) + "\" needs a text");
    }
    if (after.size() > (takesTime ? 1u : 0u)) {
        return fail("\"" + std::string(name) + "\" takes a text" +
                    (takesTime ? " and a time" : "") + ", got more");
    }
    if (!after.empty()) {
        auto ms = number(after[0]);
        if (!ms) {
            return fail("\"" + std::string(after[0]) + "\" is not a number");
        }
        if (*ms < 0) {
            return fail("a time cannot be negative");
        }
        cmd.ms = *ms;
    }
    return {cmd, {}};
}

} // namespace

ScriptLineResult parseScriptLine(std::string_view line) {
    line = withoutComment(line);
    auto w = words(line);
    if (w.empty()) {
        return {ScriptCommand{}, {}};
    }
    if (w[0] == "echo") {
        ScriptCommand cmd;
        cmd.kind = Kind::Echo;
        // end is the offset just past "echo" within the comment-free line. Because the comment has
        // already been cut off, echoed text loses everything from an unquoted #.
        const size_t end = static_cast<size_t>(w[0].data() - line.data()) + w[0].size();
        cmd.text = std::string(trimmed(line.substr(end)));
        return {cmd, {}};
    }
    if (w[0] == "tap-text" || w[0] == "wait-for") {
        const Kind kind = w[0] == "tap-text" ? Kind::TapText : Kind::WaitFor;
        const size_t end = static_cast<size_t>(w[0].data() - line.data()) + w[0].size();
        return parseTextCommand(kind, w[0], line.substr(end));
    }
    auto it = shapes().find(w[0]);
    if (it == shapes().end()) {
        return fail("unknown command \"" + std::string(w[0]) + "\"");
    }
    const Shape& shape = it->second;
    const size_t args = w.size() - 1;
    if (args < shape.minArgs || args > shape.maxArgs) {
        return fail("\"" + std::string(w[0]) + "\" takes " +
                    (shape.minArgs == shape.maxArgs
                         ? std::to_string(shape.minArgs)
                         : std::to_string(shape.minArgs) + " to " + std::to_string(shape.maxArgs)) +
                    " argument(s), got " + std::to_string(args));
    }
    ScriptCommand cmd;
    cmd.kind = shape.kind;
    if (cmd.kind == Kind::Shot || cmd.kind == Kind::WindowShot || cmd.kind == Kind::Dump) {
        cmd.path = std::string(w[1]);
        // "-" means standard output only for dump; shot and window-shot need a file.
        if (cmd.kind != Kind::Dump && cmd.path == "-") {
            return fail(std::string(w[0]) + " needs a file");
        }
        return {cmd, {}};
    }
    std::vector<double> values;
    // Every remaining word must be a number; how many there are was already checked against the
    // shape.
    for (size_t i = 1; i < w.size(); ++i) {
        auto v = number(w[i]);
        if (!v) {
            return fail("\"" + std::string(w[i]) + "\" is not a number");
        }
        values.push_back(*v);
    }
    switch (cmd.kind) {
    case Kind::Tap:
    case Kind::Press:
    case Kind::Release:
        cmd.x1 = values[0];
        cmd.y1 = values[1];
        break;
    case Kind::Drag:
        cmd.x1 = values[0];
        cmd.y1 = values[1];
        cmd.x2 = values[2];
        cmd.y2 = values[3];
        cmd.ms = values.size() > 4 ? values[4] : kDefaultDragMs;
        break;
    case Kind::Wait:
    case Kind::Advance:
        cmd.ms = values[0];
        break;
    case Kind::Idle:
        cmd.ms = values.empty() ? kDefaultIdleMs : values[0];
        break;
    default:
        break;
    }
    // Only the time is checked for sign; coordinates may be negative. Commands without a time keep
    // ms at 0.
    if (cmd.ms < 0) {
        return fail("a time cannot be negative");
    }
    return {cmd, {}};
}

} // namespace host
