#include "host/ScreenRenderer.h"

#include "host/StatusBar.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/UIWindow.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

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

// Glyph edges laid over the screen from a drawing of their own round differently from glyphs
// drawn in place, so the bar is always drawn in place; what it gave is kept beside the rows it
// was drawn over, and while those rows, the time and the ink stay the same (a list scrolling
// under an opaque navigation bar) the kept rows are those very pixels. The screen is opaque
// there (black below every window), so laying the kept rows over it copies them.
void ScreenRenderer::drawStatusBar(render::Canvas& canvas, const std::string& time,
                                   bool darkContent) {
    int w = 0, h = 0, stride = 0;
    const unsigned char* px = canvas.pixels(w, h, stride);
    const size_t bytes = static_cast<size_t>(stride) *
                         std::min(h, static_cast<int>(StatusBar::kHeight * settings_.screenScale));
    if (statusBar_ && time == statusBarTime_ && darkContent == statusBarDark_ &&
        underStatusBar_.size() == bytes && std::memcmp(px, underStatusBar_.data(), bytes) == 0) {
        canvas.drawCanvas(*statusBar_, 0, 0);
        return;
    }
    underStatusBar_.assign(px, px + bytes);
    StatusBar::draw(canvas, settings_.screenWidth, time, darkContent);
    statusBar_ =
        render::Canvas::create(settings_.screenWidth, StatusBar::kHeight, settings_.screenScale);
    statusBar_->drawCanvas(canvas, 0, 0);
    statusBarTime_ = time;
    statusBarDark_ = darkContent;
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
