#include "host/ScreenRenderer.h"

#include "host/StatusBar.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/UIWindow.h"

#include <cstdint>

namespace host {

ScreenRenderer::ScreenRenderer(platform::DeviceSettings settings)
    : settings_(std::move(settings)) {}

render::Canvas& ScreenRenderer::render() {
    if (!canvas_) {
        canvas_ = render::Canvas::create(settings_.screenWidth, settings_.screenHeight,
                                         settings_.screenScale);
    }
    render::Canvas& canvas = *canvas_;
    const auto windows = UIWindow::windows();
    // An opaque fill clears the previous frame; black is what shows where no window draws.
    if (windows.empty() || !paintsWholeScreen(*windows.front())) {
        canvas.fillRect({0, 0, settings_.screenWidth, settings_.screenHeight}, {0, 0, 0, 1});
    }
    for (const auto& window : windows) {
        window->render(canvas);
    }
    if (settings_.statusBarHeight > 0) {
        const double now = platform::hasDeviceHost() ? platform::deviceHost().now() : 0;
        const std::string language =
            settings_.preferredLanguages.empty() ? "en" : settings_.preferredLanguages.front();
        drawStatusBar(canvas, StatusBar::timeText(now, language), statusBarBackgroundIsLight());
    }
    return canvas;
}

// The bar's texts change once a minute and their ink with the screen behind them, so they are
// kept as a drawing between those changes; glyphs laid over the screen from it give the
// pixels drawing them there would. The shapes are drawn in place: a filled outline's edge
// pixels would round differently through a drawing of their own.
void ScreenRenderer::drawStatusBar(render::Canvas& canvas, const std::string& time,
                                   bool darkContent) {
    StatusBar::drawShapes(canvas, settings_.screenWidth, darkContent);
    if (!statusBar_ || time != statusBarTime_ || darkContent != statusBarDark_) {
        statusBar_ = render::Canvas::create(settings_.screenWidth, StatusBar::kHeight,
                                            settings_.screenScale);
        StatusBar::drawTexts(*statusBar_, settings_.screenWidth, time, darkContent);
        statusBarTime_ = time;
        statusBarDark_ = darkContent;
    }
    canvas.drawCanvas(*statusBar_, 0, 0);
}

bool ScreenRenderer::writeShot(const std::string& hostPath) {
    return render().writePNG(hostPath);
}

// A still window with an opaque square background over the whole screen paints every pixel
// itself, whatever lay there before.
bool ScreenRenderer::paintsWholeScreen(const UIWindow& window) const {
    const double now = RunLoop::now();
    const CGRect frame = window.frame();
    const auto background = window.backgroundColor();
    return !window.isHidden() && window.alpha() >= 1 && window.presentationAlphaAt(now) >= 1 &&
           window.presentationFrameAt(now) == frame && background && background->alpha >= 1 &&
           window.layer()->cornerRadius() <= 0 && frame.origin.x <= 0 && frame.origin.y <= 0 &&
           frame.maxX() >= settings_.screenWidth && frame.maxY() >= settings_.screenHeight;
}

// Like the system's content style chosen per screen: dark text over light bars.
bool ScreenRenderer::statusBarBackgroundIsLight() {
    int w = 0, h = 0, stride = 0;
    const unsigned char* px = canvas_->pixels(w, h, stride);
    const int rows =
        std::min(h, static_cast<int>(settings_.statusBarHeight * settings_.screenScale));
    double sum = 0;
    int count = 0;
    for (int y = 0; y < rows; y += 2) {
        const auto* row = reinterpret_cast<const uint32_t*>(px + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; x += 4) {
            uint32_t p = row[x];
            sum += 0.299 * ((p >> 16) & 0xff) + 0.587 * ((p >> 8) & 0xff) + 0.114 * (p & 0xff);
            ++count;
        }
    }
    return count == 0 || sum / count > 128;
}

} // namespace host
