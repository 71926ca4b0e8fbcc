/*
 * Draws a fixed status bar onto a canvas in one ink colour. Five signal dots and a "Carrier" label
 * sit at the left, the time is centred, and a full battery with "100%" sits at the right. All
 * positions are derived from the screen width and kHeight, and timeText formats a clock value into
 * the string draw expects.
 */
#include "host/StatusBar.h"

#include <cmath>
#include <ctime>

namespace host {

namespace {

constexpr double kDotsLeft = 6, kDotStep = 6.5, kDotRadius = 2.75;
constexpr double kBatteryW = 24, kBatteryH = 10;

render::Color inkFor(bool darkContent) {
    return darkContent ? render::Color{0, 0, 0, 1} : render::Color{1, 1, 1, 1};
}

// Right edge minus margins: on a 320-point screen the battery outline spans x 288 to 312, leaving
// room for the nub beyond it.
double batteryLeft(double screenWidth) {
    return screenWidth - 6 - 2 - kBatteryW;
}

} // namespace

void StatusBar::draw(render::Canvas& canvas, double screenWidth, const std::string& localTime,
                     bool darkContent) {
    drawShapes(canvas, screenWidth, darkContent);
    drawTexts(canvas, screenWidth, localTime, darkContent);
}

void StatusBar::drawShapes(render::Canvas& canvas, double screenWidth, bool darkContent) {
    const render::Color ink = inkFor(darkContent);
    const render::Color faint{ink.r, ink.g, ink.b, 0.3};
    // Signal: five dots, all full.
    for (int i = 0; i < 5; ++i) {
        // Dot centres start at 8.75 and step 6.5, so the fifth sits at 34.75 and the carrier text
        // begins at 41.5.
        canvas.fillCircle(kDotsLeft + i * kDotStep + kDotRadius, kHeight / 2, kDotRadius, ink);
    }
    // Battery: outline, nub, full charge.
    const double bx = batteryLeft(screenWidth), by = (kHeight - kBatteryH) / 2;
    canvas.strokeRect({bx, by, kBatteryW, kBatteryH}, ink, 1, 2.5);
    // The nub uses the ink at 30% alpha, 4 points tall and centred on the 10-point body; the
    // charge fill below is inset 2 points on every side.
    canvas.fillRect({bx + kBatteryW + 0.5, by + 3, 1.5, 4}, faint, 0.5);
    canvas.fillRect({bx + 2, by + 2, kBatteryW - 4, kBatteryH - 4}, ink, 1);
}

void StatusBar::drawTexts(render::Canvas& canvas, double screenWidth, const std::string& localTime,
                          bool darkContent) {
    const render::Color ink = inkFor(darkContent);
    const render::Font font{12, false, false};
    const render::Font timeFont{12, true, false};
    const double textH = render::lineHeight(font);
    const double textY = (kHeight - textH) / 2;
    // The percentage box further down ends 4 points left of the battery, and right alignment keeps
    // that gap whatever the text width.
    canvas.drawText("Carrier", {kDotsLeft + 5 * kDotStep + 3, textY, 80, textH}, font, ink,
                    render::TextAlign::Left, render::LineBreak::Clip, 1);
    canvas.drawText(localTime, {0, textY, screenWidth, textH}, timeFont, ink,
                    render::TextAlign::Center, render::LineBreak::Clip, 1);
    // The percentage, left of the battery.
    canvas.drawText("100%", {batteryLeft(screenWidth) - 4 - 40, textY, 40, textH}, font, ink,
                    render::TextAlign::Right, render::LineBreak::Clip, 1);
}

std::string StatusBar::timeText(double secondsSince1970, const std::string& language) {
    std::time_t t = static_cast<std::time_t>(std::floor(secondsSince1970));
    std::tm local{};
    localtime_r(&t, &local);
    // Hours 0 and 12 both show as 12: 0:05 becomes "12:05 AM" and 13:05 becomes "1:05 PM".
    const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    char hm[16];
    std::snprintf(hm, sizeof hm, "%d:%02d", hour12, local.tm_min);
    const bool pm = local.tm_hour >= 12;
    // Any language tag starting with "zh" puts the morning or afternoon word before the time, with
    // no space.
    if (language.rfind("zh", 0) == 0) {
        return std::string(pm ? "下午" : "上午") + hm;
    }
    return std::string(hm) + (pm ? " PM" : " AM");
}

} // namespace host
