/*
 * Tests host::Window on SDL's offscreen video driver. Each test starts from a UIWindow holding one
 * button, made key and visible, and opens a desktop window over the fixture's ScreenRenderer. At
 * zoom 2, shots written by the window and by the renderer are decoded and compared pixel for
 * pixel; at zoom 1 only the shot's size is checked. Without a requested zoom, the chosen zoom must
 * follow the display's usable bounds. Mouse events pushed at window pixels scaled by the zoom must
 * reach the button as exactly one touch-up-inside.
 */
#include "host/Window.h"
#include "tests/support/TestDevice.h"

#include "platform/render/Canvas.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

// The desktop window on SDL's offscreen display (asked for by name): its
// zoom, its pixels and the mouse in points.
namespace {

namespace fs = std::filesystem;

// Counts touch-up-inside actions sent to it. The fixture holds it in a shared_ptr, so the button's
// target lives as long as the test.
class Taps {
public:
    void upInside(const std::shared_ptr<UIControl>&) { ++ups; }
    int ups = 0;
};

class WindowFixture : public testing::Test {
protected:
    void SetUp() override {
        // SDL's display that draws nowhere, asked for by name (a real one may be absent).
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        root_ = UIWindow::initWithFrame(CGRectMake(0, 0, 320, 568));
        root_->setBackgroundColor(UIColor::colorWithRed(0.2, 0.5, 0.8, 1));
        button_ = UIButton::initWithFrame(CGRectMake(100, 100, 120, 44));
        button_->setTitle("Download", UIControlStateNormal);
        button_->addTarget(taps_, &Taps::upInside, UIControlEventTouchUpInside);
        root_->addSubview(button_);
        root_->makeKeyAndVisible();
        // Shots go in a "shots" folder beside the test device's root. create_directories makes it
        // if it is absent and leaves it alone if it exists.
        dir_ = dev_.root().parent_path() / "shots";
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // Hiding takes the window off the screen the renderer draws.
        if (root_) {
            root_->setHidden(true);
        }
    }

    // Passing nullopt lets Window choose the zoom. On failure the error text is recorded and null
    // is returned, so callers ASSERT before use; the notice is dropped here.
    std::unique_ptr<host::Window> open(std::optional<int> zoom) {
        std::string error, notice;
        auto window = host::Window::open(screen_, {zoom}, error, notice);
        EXPECT_TRUE(window) << error;
        return window;
    }

    testsupport::TestDevice dev_;
    host::ScreenRenderer screen_{dev_.device().settings()};
    std::shared_ptr<UIWindow> root_;
    std::shared_ptr<UIButton> button_;
    std::shared_ptr<Taps> taps_ = std::make_shared<Taps>();
    fs::path dir_;
};

TEST_F(WindowFixture, AtZoomTwoTheWindowShowsTheScreensOwnPixels) {
    auto window = open(2);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->zoom(), 2);
    const auto windowShot = (dir_ / "window.png").string();
    const auto screenShot = (dir_ / "screen.png").string();
    ASSERT_TRUE(window->writeShot(windowShot));
    ASSERT_TRUE(screen_.writeShot(screenShot));
    auto shown = render::decodeImageFile(windowShot);
    auto drawn = render::decodeImageFile(screenShot);
    ASSERT_TRUE(shown && drawn);
    // At zoom 2 the window is the screen's 320 by 568 points at two pixels each, so both shots
    // should be 640 by 1136 and hold the same pixels.
    EXPECT_EQ(shown->width, 640);
    EXPECT_EQ(shown->height, 1136);
    ASSERT_EQ(shown->argb.size(), drawn->argb.size());
    size_t differing = 0;
    for (size_t i = 0; i < shown->argb.size(); ++i) {
        differing += shown->argb[i] != drawn->argb[i];
    }
    EXPECT_EQ(differing, 0u) << "pixels not shown one for one";
}

TEST_F(WindowFixture, AtZoomOneTheWindowHasAPixelPerPoint) {
    auto window = open(1);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->zoom(), 1);
    const auto file = (dir_ / "small.png").string();
    ASSERT_TRUE(window->writeShot(file));
    auto shown = render::decodeImageFile(file);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->width, 320);
    EXPECT_EQ(shown->height, 568);
}

TEST_F(WindowFixture, WithoutAZoomItTakesTwoWhenTheDisplayHasRoom) {
    std::string error, notice;
    auto window = host::Window::open(screen_, {}, error, notice);
    ASSERT_TRUE(window) << error;
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    // Zoom 2 needs the usable area to fit 640 by 1136. Otherwise the window is expected at zoom 1,
    // with a notice saying so.
    const bool room = usable.w >= 640 && usable.h >= 1136;
    EXPECT_EQ(window->zoom(), room ? 2 : 1);
    // Only a smaller zoom than asked for is worth telling.
    EXPECT_EQ(notice.empty(), room) << notice;
}

TEST_F(WindowFixture, TheMouseTouchesInPointsAtEitherZoom) {
    for (int zoom : {1, 2}) {
        SCOPED_TRACE(zoom);
        auto window = open(zoom);
        ASSERT_TRUE(window);
        const int before = taps_->ups;
        // The newest SDL window is the one just opened.
        Uint32 id = 0;
        // Window IDs 1 to 999 are scanned upward, and the highest one that names a live window is
        // kept.
        for (Uint32 candidate = 1; candidate < 1000; ++candidate) {
            if (SDL_GetWindowFromID(candidate)) {
                id = candidate;
            }
        }
        ASSERT_NE(id, 0u);
        // The button's centre (160, 122) in window pixels.
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.windowID = id;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            // The button spans 100 to 220 by 100 to 144 points, so its centre is (160, 122). At
            // zoom 2 the event lands at pixel (320, 244), and Window must divide by its zoom to
            // hit the button.
            e.button.x = 160 * zoom;
            e.button.y = 122 * zoom;
            SDL_PushEvent(&e);
        }
        // Both pushed events are handled here. A press and release inside the button give one
        // touch-up-inside at either zoom.
        window->handleEvents();
        EXPECT_EQ(taps_->ups, before + 1);
    }
}

} // namespace
