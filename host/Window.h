#pragma once
// The screen in a desktop window: the frame at the screen's own pixels (zoom 2) or at one
// window pixel per point (zoom 1, for small displays), the mouse as the finger, the wheel
// scrolling what is under the pointer. All SDL calls live in Window.cpp.
#include "host/ScreenRenderer.h"

#include <memory>
#include <optional>
#include <string>

namespace host {

class Window {
public:
    struct Options {
        // Window pixels per point; absent: 2 when the display has room for it, else 1.
        std::optional<int> zoom;
    };
    // Opens the window; null with `error` set when there is no display to open it on, or the
    // one named by DISPLAY / WAYLAND_DISPLAY cannot be used. `notice` tells a zoom chosen
    // for lack of room.
    static std::unique_ptr<Window> open(ScreenRenderer& screen, const Options& options,
                                        std::string& error, std::string& notice);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Renders the current frame and shows it.
    void present();
    // Hands pending input to the app; answers false once the window has been closed.
    bool handleEvents();
    // Input, main-loop work and redraws until the window is closed. Answers the exit status.
    int run();
    int zoom() const;
    // What the window shows now, at its own pixels (the zoom), as a PNG.
    bool writeShot(const std::string& hostPath);

private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    void drawFrame();
    std::unique_ptr<Impl> impl_;
};

} // namespace host
