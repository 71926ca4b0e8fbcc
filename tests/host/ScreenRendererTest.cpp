#include "host/ScreenRenderer.h"
#include "host/StatusBar.h"
#include "tests/support/TestDevice.h"

#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

uint32_t pixelAt(render::Canvas& canvas, int x, int y) {
    int w = 0, h = 0, stride = 0;
    const unsigned char* px = canvas.pixels(w, h, stride);
    return *reinterpret_cast<const uint32_t*>(px + static_cast<size_t>(y) * stride + x * 4);
}

// Pixels in the status bar rows whose red channel is beyond `threshold` on the given side.
int statusInk(render::Canvas& canvas, bool dark) {
    int w = 0, h = 0, stride = 0;
    canvas.pixels(w, h, stride);
    int n = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned r = (pixelAt(canvas, x, y) >> 16) & 0xff;
            n += dark ? (r < 64) : (r > 192);
        }
    }
    return n;
}

class ScreenRendererFixture : public testing::Test {
protected:
    testsupport::TestDevice dev_;
    host::ScreenRenderer screen_{dev_.device().settings()};
};

TEST_F(ScreenRendererFixture, NoWindowIsABlackScreenWithALightStatusBar) {
    auto& canvas = screen_.render();
    EXPECT_EQ(pixelAt(canvas, 320, 600), 0xff000000u);
    EXPECT_GT(statusInk(canvas, false), 100);
}

TEST_F(ScreenRendererFixture, WindowsDrawBackToFrontUnderTheStatusBar) {
    auto back = UIWindow::initWithFrame(CGRectMake(0, 0, 320, 568));
    back->setBackgroundColor(UIColor::whiteColor());
    auto red = UIView::initWithFrame(CGRectMake(0, 100, 160, 100));
    red->setBackgroundColor(UIColor::redColor());
    back->addSubview(red);
    back->makeKeyAndVisible();
    auto front = UIWindow::initWithFrame(CGRectMake(160, 300, 160, 100));
    front->setBackgroundColor(UIColor::blueColor());
    front->makeKeyAndVisible();

    auto& canvas = screen_.render();
    EXPECT_EQ(pixelAt(canvas, 100, 300), 0xffff0000u);  // red view at (50, 150) pt
    EXPECT_EQ(pixelAt(canvas, 500, 700), 0xff0000ffu);  // front window, its own origin
    EXPECT_EQ(pixelAt(canvas, 500, 1000), 0xffffffffu); // back window elsewhere
    // Over white the status bar writes in black, and nothing light.
    EXPECT_GT(statusInk(canvas, true), 100);

    // A second frame starts clean: a view that went away leaves nothing behind.
    red->removeFromSuperview();
    EXPECT_EQ(pixelAt(screen_.render(), 100, 300), 0xffffffffu);

    back->setHidden(true);
    front->setHidden(true);
}

// The black fill is left out only under a window that paints every pixel: after a frame of
// such a window, any window that leaves pixels unpainted shows black there, not what the
// last frame had.
TEST_F(ScreenRendererFixture, WhatAWindowLeavesUnpaintedIsBlackEvenAfterAFullWindow) {
    struct Case {
        const char* what;
        std::function<void(UIWindow&)> change;
        int x, y; // a screen pixel the changed window leaves unpainted or part-painted
    };
    std::vector<Case> cases = {
        {"shorter", [](UIWindow& w) { w.setFrame(CGRectMake(0, 0, 320, 400)); }, 320, 1000},
        {"moved", [](UIWindow& w) { w.setFrame(CGRectMake(10, 0, 320, 568)); }, 4, 600},
        {"see-through background",
         [](UIWindow& w) { w.setBackgroundColor(UIColor::colorWithRed(0, 0, 1, 0.5)); }, 320, 600},
        {"no background", [](UIWindow& w) { w.setBackgroundColor(std::nullopt); }, 320, 600},
        {"faded", [](UIWindow& w) { w.setAlpha(0.5); }, 320, 600},
        {"rounded", [](UIWindow& w) { w.layer()->setCornerRadius(20); }, 1, 1130},
    };
    for (const auto& c : cases) {
        auto window = UIWindow::initWithFrame(CGRectMake(0, 0, 320, 568));
        window->setBackgroundColor(UIColor::redColor());
        window->makeKeyAndVisible();
        EXPECT_EQ(pixelAt(screen_.render(), c.x, c.y), 0xffff0000u) << c.what;
        c.change(*window);
        const uint32_t shown = pixelAt(screen_.render(), c.x, c.y);
        // The same window drawn on a screen that has drawn nothing before.
        host::ScreenRenderer fresh{dev_.device().settings()};
        EXPECT_EQ(shown, pixelAt(fresh.render(), c.x, c.y)) << c.what;
        EXPECT_NE(shown, 0xffff0000u) << c.what;
        window->setHidden(true);
    }
}

// A full opaque window gives the same frame as on a screen drawn for the first time.
TEST_F(ScreenRendererFixture, AFullOpaqueWindowPaintsTheWholeScreen) {
    auto window = UIWindow::initWithFrame(CGRectMake(0, 0, 320, 568));
    window->setBackgroundColor(UIColor::blueColor());
    auto strip = UIView::initWithFrame(CGRectMake(0, 200, 320, 50));
    strip->setBackgroundColor(UIColor::colorWithRed(0, 1, 0, 0.5));
    window->addSubview(strip);
    window->makeKeyAndVisible();
    screen_.render();
    auto& canvas = screen_.render();
    host::ScreenRenderer fresh{dev_.device().settings()};
    auto& first = fresh.render();
    for (const auto& [x, y] : {std::pair{320, 100}, {320, 450}, {0, 1135}, {639, 60}}) {
        EXPECT_EQ(pixelAt(canvas, x, y), pixelAt(first, x, y)) << x << "," << y;
    }
    EXPECT_EQ(pixelAt(canvas, 320, 1000), 0xff0000ffu);
    window->setHidden(true);
}

// Seconds since 1970 at which the device's local clock reads hh:mm today.
double localTimeToday(int hour, int minute) {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&t, &local);
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = 5;
    local.tm_isdst = -1;
    return static_cast<double>(std::mktime(&local));
}

// The status bar is drawn from what was kept of it only while the screen under it is
// unchanged; every frame has the pixels of the bar drawn in place over what lies below.
// Glyph edges round differently through a drawing of their own, depending on the digits
// shown and on the colour below, so the clock is set to several times.
TEST_F(ScreenRendererFixture, TheKeptStatusBarGivesThePixelsOfOneDrawnInPlace) {
    struct Case {
        const char* what;
        UIColor background;
        bool darkInk;
    };
    std::vector<Case> cases = {
        {"white", UIColor::whiteColor(), true},
        {"black", UIColor::blackColor(), false},
        {"bar grey", UIColor::colorWithRed(0.1, 0.1, 0.12, 1), false},
        {"light grey", UIColor::colorWithRed(0.8, 0.8, 0.8, 1), true},
        {"blue", UIColor::colorWithRed(0.2, 0.5, 0.9, 1), false},
        {"orange", UIColor::colorWithRed(0.9, 0.6, 0.3, 1), true},
    };
    // Greys from black to white: rounding at the edges of glyphs depends on what lies below.
    for (int i = 0; i <= 20; ++i) {
        if (i != 10) { // the grey where the ink changes
            cases.push_back({"grey", UIColor::colorWithWhite(i / 20.0, 1), i > 10});
        }
    }
    const auto& settings = dev_.device().settings();
    const std::string language =
        settings.preferredLanguages.empty() ? "en" : settings.preferredLanguages.front();
    for (const auto& [hour, minute] :
         {std::pair{11, 43}, {11, 44}, {11, 29}, {4, 47}, {0, 0}, {23, 59}, {18, 8}}) {
        dev_.device().setClock(localTimeToday(hour, minute));
        const std::string time = host::StatusBar::timeText(dev_.device().now(), language);
        for (const auto& c : cases) {
            auto window = UIWindow::initWithFrame(CGRectMake(0, 0, 320, 568));
            window->setBackgroundColor(c.background);
            window->makeKeyAndVisible();
            auto expected = render::Canvas::create(320, 568, 2);
            expected->fillRect({0, 0, 320, 568}, {c.background.red, c.background.green,
                                                  c.background.blue, c.background.alpha});
            host::StatusBar::draw(*expected, 320, time, c.darkInk);
            int ew = 0, eh = 0, estride = 0;
            const unsigned char* want = expected->pixels(ew, eh, estride);
            for (int frame = 0; frame < 2; ++frame) {
                int w = 0, h = 0, stride = 0;
                const unsigned char* got = screen_.render().pixels(w, h, stride);
                ASSERT_EQ(stride, estride);
                EXPECT_EQ(std::memcmp(got, want, static_cast<size_t>(stride) * 40), 0)
                    << time << " over " << c.what << ", frame " << frame;
            }
            window->setHidden(true);
        }
    }
}

} // namespace
