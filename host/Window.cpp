#include "host/Window.h"

#include "host/PointerInput.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/UIView.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace host {
namespace {

// One wheel notch moves the content this far, like a short flick.
constexpr double kWheelStep = 40;
// Longest sleep of the interactive loop between checks of the main loop.
constexpr Uint32 kFrameMs = 16;

} // namespace

struct Window::Impl {
    ScreenRenderer& screen;
    int zoom = 2;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    bool fingerDown = false;
    bool closed = false;
    bool dirty = true;

    explicit Impl(ScreenRenderer& s) : screen(s) {}
    ~Impl() {
        if (texture) {
            SDL_DestroyTexture(texture);
        }
        if (renderer) {
            SDL_DestroyRenderer(renderer);
        }
        if (window) {
            SDL_DestroyWindow(window);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

namespace {

std::string envOr(const char* name, const char* fallback) {
    const char* v = SDL_getenv(name);
    return v && *v ? v : fallback;
}

// The real display servers named by the environment, in the order to try. An explicit
// SDL_VIDEODRIVER (tests ask for "offscreen") is left to SDL.
std::optional<std::string> displayDrivers(std::string& error) {
    if (SDL_getenv("SDL_VIDEODRIVER")) {
        return std::string();
    }
    std::string drivers;
    if (!envOr("WAYLAND_DISPLAY", "").empty()) {
        drivers = "wayland";
    }
    if (!envOr("DISPLAY", "").empty()) {
        drivers += drivers.empty() ? "x11" : ",x11";
    }
    if (drivers.empty()) {
        error = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
        return std::nullopt;
    }
    return drivers;
}

std::string displayName() {
    std::string name;
    if (auto w = envOr("WAYLAND_DISPLAY", ""); !w.empty()) {
        name = "WAYLAND_DISPLAY=" + w;
    }
    if (auto x = envOr("DISPLAY", ""); !x.empty()) {
        name += (name.empty() ? "" : ", ") + std::string("DISPLAY=") + x;
    }
    return name.empty() ? "the display" : name;
}

} // namespace

std::unique_ptr<Window> Window::open(ScreenRenderer& screen, const Options& options,
                                     std::string& error, std::string& notice) {
    auto drivers = displayDrivers(error);
    if (!drivers) {
        return nullptr;
    }
    if (!drivers->empty()) {
        // Never fall back to drawing nowhere: a display that is named must work.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers->c_str());
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = "cannot use " + displayName() + " (" + SDL_GetError() + ")";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>(screen);
    const auto& s = screen.settings();
    const int w = static_cast<int>(std::lround(s.screenWidth));
    const int h = static_cast<int>(std::lround(s.screenHeight));
    impl->zoom = options.zoom.value_or(2);
    SDL_Rect usable{};
    if (!options.zoom && SDL_GetDisplayUsableBounds(0, &usable) == 0 &&
        (usable.w < 2 * w || usable.h < 2 * h)) {
        impl->zoom = 1;
        notice = "the display has room for " + std::to_string(usable.w) + "x" +
                 std::to_string(usable.h) + " pixels: showing the screen at --zoom 1";
    }
    impl->window = SDL_CreateWindow("Chimora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    w * impl->zoom, h * impl->zoom, SDL_WINDOW_SHOWN);
    if (!impl->window) {
        error = "cannot open a window on " + displayName() + " (" + SDL_GetError() + ")";
        return nullptr;
    }
    // A frame copied once to a small window needs no GPU: the software renderer, drawing
    // straight into the window's own framebuffer, shows the same pixels on every display and
    // loads no graphics driver.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
    if (!impl->renderer) {
        error = SDL_GetError();
        return nullptr;
    }
    // The renderer works in points: mouse positions arrive in points, and the frame (held at
    // the screen's scale) lands pixel for pixel at zoom 2.
    SDL_RenderSetLogicalSize(impl->renderer, w, h);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    const int pw = static_cast<int>(std::ceil(s.screenWidth * s.screenScale));
    const int ph = static_cast<int>(std::ceil(s.screenHeight * s.screenScale));
    impl->texture = SDL_CreateTexture(impl->renderer, SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_STREAMING, pw, ph);
    if (!impl->texture) {
        error = SDL_GetError();
        return nullptr;
    }
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

int Window::zoom() const {
    return impl_->zoom;
}

bool Window::writeShot(const std::string& hostPath) {
    // Read before presenting: after a swap the back buffer holds nothing defined.
    drawFrame();
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(impl_->renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
        return false;
    }
    render::Bitmap shot;
    shot.width = w;
    shot.height = h;
    shot.argb.assign(static_cast<size_t>(w) * h, 0);
    if (SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot.argb.data(),
                             w * 4) != 0) {
        return false;
    }
    // What a window shows is opaque, whatever the read-back left in the alpha byte.
    for (auto& p : shot.argb) {
        p |= 0xff000000u;
    }
    SDL_RenderPresent(impl_->renderer);
    impl_->dirty = false;
    return render::writePNGFile(shot, hostPath);
}

void Window::present() {
    drawFrame();
    SDL_RenderPresent(impl_->renderer);
    impl_->dirty = false;
}

// The current frame into the renderer's back buffer.
void Window::drawFrame() {
    render::Canvas& canvas = impl_->screen.render();
    int w = 0, h = 0, stride = 0;
    const unsigned char* px = canvas.pixels(w, h, stride);
    SDL_UpdateTexture(impl_->texture, nullptr, px, stride);
    SDL_RenderClear(impl_->renderer);
    SDL_RenderCopy(impl_->renderer, impl_->texture, nullptr, nullptr);
}

bool Window::handleEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            impl_->closed = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                impl_->closed = true;
            } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                impl_->dirty = true;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) {
                impl_->fingerDown = true;
                fingerTouch(UITouchPhaseBegan, CGPointMake(e.button.x, e.button.y));
                impl_->dirty = true;
            }
            break;
        case SDL_MOUSEMOTION:
            if (impl_->fingerDown) {
                fingerTouch(UITouchPhaseMoved, CGPointMake(e.motion.x, e.motion.y));
                impl_->dirty = true;
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && impl_->fingerDown) {
                impl_->fingerDown = false;
                fingerTouch(UITouchPhaseEnded, CGPointMake(e.button.x, e.button.y));
                impl_->dirty = true;
            }
            break;
        case SDL_MOUSEWHEEL: {
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            float px = 0, py = 0;
            SDL_RenderWindowToLogical(impl_->renderer, mx, my, &px, &py);
            const double dir = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
            // Wheel up (positive y) shows what lies above.
            wheelScroll(CGPointMake(px, py), -e.wheel.y * kWheelStep * dir);
            impl_->dirty = true;
            break;
        }
        default:
            break;
        }
    }
    return !impl_->closed;
}

int Window::run() {
    RunLoop& loop = RunLoop::main();
    while (handleEvents()) {
        bool ran = false;
        while (loop.runOnce()) {
            ran = true;
        }
        // A view on its way somewhere is drawn at every frame until it arrives.
        const bool animating = UIView::hasAnimationsInFlight();
        if (ran || impl_->dirty || animating) {
            present();
        }
        // Sleep until input or the next timer, at most a frame.
        Uint32 wait = kFrameMs;
        double next = 0;
        if (loop.nextTimerDate(next)) {
            double ms = std::max(0.0, (next - RunLoop::now()) * 1000);
            wait = static_cast<Uint32>(std::min<double>(kFrameMs, ms));
        }
        if ((loop.isIdle() || animating) && wait > 0) {
            SDL_WaitEventTimeout(nullptr, static_cast<int>(wait));
        }
    }
    return 0;
}

} // namespace host
