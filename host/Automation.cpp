/*
 * Runs an automation script against the app. Each command turns into touches, time passing on the
 * main run loop, screenshots, dumps or text lookups. run reads lines through parseScriptLine and
 * hands each one to execute. touch, drag, runFor and advance all end in settle, which drains work
 * that is ready, up to a bound, so the app has reacted before the next line runs. The Hooks link
 * up the optional window: afterStep runs after each carried-out step, setActive handles
 * activation, and windowShot writes what the window shows.
 */
#include "host/Automation.h"

#include "host/HostDump.h"
#include "host/PointerInput.h"
#include "host/ScreenText.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/UIWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace host {
namespace {

// One frame of a drag: the finger moves about sixty times a second.
constexpr double kStepMs = 1000.0 / 60;
// Work that keeps queueing more work must not hang a step.
constexpr int kMaxSettleRounds = 10000;

} // namespace

Automation::Automation(ScreenRenderer& screen, const DeviceRoot& device, Hooks hooks)
    : screen_(screen), device_(device), hooks_(std::move(hooks)) {}

// Settles first so that work queued during launch has run before the first line. Answers 2 for a
// line that cannot be read, 1 for a command that fails, and 0 at the end of the script or at quit.
// Blank lines, comment lines and quit never reach afterStep.
int Automation::run(std::istream& script, std::ostream& out, std::ostream& err) {
    settle();
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        ++number;
        auto parsed = parseScriptLine(line);
        if (!parsed.command) {
            err << "script line " << number << ": " << parsed.error << "\n";
            return 2;
        }
        if (parsed.command->kind == ScriptCommand::Kind::None) {
            continue;
        }
        if (parsed.command->kind == ScriptCommand::Kind::Quit) {
            return 0;
        }
        std::string error;
        if (!execute(*parsed.command, out, error)) {
            err << "script line " << number << ": " << error << "\n";
            return 1;
        }
        if (hooks_.afterStep) {
            hooks_.afterStep();
        }
    }
    return 0;
}

bool Automation::execute(const ScriptCommand& c, std::ostream& out, std::string& error) {
    using Kind = ScriptCommand::Kind;
    switch (c.kind) {
    case Kind::None:
    case Kind::Quit:
        return true;
    case Kind::Tap:
        touch(UITouchPhaseBegan, c.x1, c.y1);
        touch(UITouchPhaseEnded, c.x1, c.y1);
        return true;
    case Kind::Press:
        touch(UITouchPhaseBegan, c.x1, c.y1);
        return true;
    case Kind::Release:
        touch(UITouchPhaseEnded, c.x1, c.y1);
        return true;
    case Kind::Drag:
        drag(c);
        return true;
    case Kind::Wait:
        runFor(c.ms);
        return true;
    case Kind::Idle:
        // Runs until the loop is idle, for at most c.ms; runUntil takes seconds, hence the
        // division. A timeout is not an error here, unlike with wait-for.
        RunLoop::main().runUntil([] { return RunLoop::main().isIdle(); }, c.ms / 1000);
        settle();
        return true;
    case Kind::Advance:
        advance(c.ms);
        return true;
    case Kind::Activate:
    case Kind::Deactivate:
        if (hooks_.setActive) {
            hooks_.setActive(c.kind == Kind::Activate);
        }
        settle();
        return true;
    case Kind::Shot:
        // The shot renders a fresh frame itself, without settling first.
        if (!screen_.writeShot(c.path)) {
            error = "cannot write the screenshot " + c.path;
            return false;
        }
        return true;
    case Kind::WindowShot:
        if (!hooks_.windowShot) {
            error = "window-shot needs a window, and this run has none";
            return false;
        }
        settle();
        if (!hooks_.windowShot(c.path)) {
            error = "cannot write the window's screenshot " + c.path;
            return false;
        }
        return true;
    case Kind::Echo:
        out << c.text << "\n";
        out.flush();
        return true;
    case Kind::TapText:
        return tapText(c.text, error);
    case Kind::WaitFor:
        return waitFor(c.text, c.ms, error);
    case Kind::Dump: {
        settle();
        std::string text = dumpScreen(device_).serialize();
        if (c.path == "-") {
            out << text << "\n";
            out.flush();
            return true;
        }
        // Any path other than "-" is a file. The stream state is checked after close, so that a
        // failure while flushing also counts.
        std::ofstream file(c.path, std::ios::binary | std::ios::trunc);
        file << text << "\n";
        file.close();
        if (!file) {
            error = "cannot write the dump " + c.path;
            return false;
        }
        return true;
    }
    }
    // Reached only for a kind value outside the enumerators.
    return true;
}

namespace {

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::string point(CGPoint p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%g, %g)", p.x, p.y);
    return buf;
}

CGPoint centre(const ShownText& t) {
    return CGPointMake(t.visible.midX(), t.visible.midY());
}

} // namespace

CGSize Automation::screenSize() const {
    return CGSizeMake(screen_.settings().screenWidth, screen_.settings().screenHeight);
}

bool Automation::tapText(const std::string& text, std::string& error) {
    settle();
    // Only touchable text in front counts. When nothing matches, a second search over all visible
    // text tells a covered label apart from a missing one. A text that matches twice is refused,
    // and the message lists each centre, e.g. "2 visible labels or buttons read "OK", at (100,
    // 200), (100, 400)".
    auto found = findShownText(text, TextScope::Touchable, screenSize());
    if (found.empty()) {
        if (!findShownText(text, TextScope::Visible, screenSize()).empty()) {
            error = "no label or button reads " + quoted(text) +
                    " in front: an alert or sheet covers it";
        } else {
            error = "no visible label or button reads " + quoted(text);
        }
        return false;
    }
    if (found.size() > 1) {
        error = std::to_string(found.size()) + " visible labels or buttons read " + quoted(text) +
                ", at";
        for (size_t i = 0; i < found.size(); ++i) {
            error += (i ? ", " : " ") + point(centre(found[i]));
        }
        return false;
    }
    const CGPoint p = centre(found.front());
    touch(UITouchPhaseBegan, p.x, p.y);
    touch(UITouchPhaseEnded, p.x, p.y);
    return true;
}

bool Automation::waitFor(const std::string& text, double ms, std::string& error) {
    const CGSize size = screenSize();
    auto shown = [&] { return !findShownText(text, TextScope::Visible, size).empty(); };
    settle();
    // Text that already shows returns without running the loop at all. ms is converted to seconds
    // for runUntil.
    if (!shown() && !RunLoop::main().runUntil(shown, ms / 1000)) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", ms);
        error = quoted(text) + " did not show within " + buf + " ms";
        return false;
    }
    settle();
    return true;
}

void Automation::touch(int phase, double x, double y) {
    fingerTouch(static_cast<UITouchPhase>(phase), CGPointMake(x, y));
    settle();
}

void Automation::drag(const ScriptCommand& c) {
    touch(UITouchPhaseBegan, c.x1, c.y1);
    // One step per frame, with at least one. For example, the default 300 ms gives lround(300 /
    // 16.67) = 18 steps of about 16.7 ms each. 0 ms gives one step whose runFor(0) only settles.
    // At step i the finger sits at the fraction i/steps of the way, so the last move lands exactly
    // on (x2, y2) before the release.
    const int steps = std::max(1, static_cast<int>(std::lround(c.ms / kStepMs)));
    for (int i = 1; i <= steps; ++i) {
        runFor(c.ms / steps);
        const double t = static_cast<double>(i) / steps;
        touch(UITouchPhaseMoved, c.x1 + (c.x2 - c.x1) * t, c.y1 + (c.y2 - c.y1) * t);
    }
    touch(UITouchPhaseEnded, c.x2, c.y2);
}

// Runs what is ready now: queued work and what it queues in turn, and due timers.
void Automation::settle() {
    // Stops as soon as runOnce answers false, or after kMaxSettleRounds rounds.
    for (int i = 0; i < kMaxSettleRounds && RunLoop::main().runOnce(); ++i) {
    }
}

void Automation::runFor(double ms) {
    if (ms <= 0) {
        settle();
        return;
    }
    // The predicate is never true, so this runs the loop for the whole ms of real time.
    RunLoop::main().runUntil([] { return false; }, ms / 1000);
    settle();
}

// Each timer due on the way fires at its own date, and what it starts runs before the next,
// so that a chain of timers plays out as it would in real time.
void Automation::advance(double ms) {
    RunLoop& loop = RunLoop::main();
    // The target is fixed before settling. For example, advancing 1000 ms with timers due at +200
    // and +700 moves the clock to +200 and settles, then to +700 and settles, then covers the rest
    // to +1000.
    const double until = RunLoop::now() + ms / 1000;
    settle();
    double next = 0;
    for (int i = 0; i < kMaxSettleRounds && loop.nextTimerDate(next) && next <= until; ++i) {
        loop.advanceClock(next - RunLoop::now());
        settle();
    }
    // Moves the clock over whatever remains after the last due timer, or the whole span when none
    // was due.
    loop.advanceClock(until - RunLoop::now());
    settle();
}

} // namespace host
