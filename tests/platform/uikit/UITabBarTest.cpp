#include "platform/uikit/UITabBar.h"
#include "platform/render/Canvas.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/ViewRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// The bar draws item images as templates: their shape in the selection colour for the
// selected item and in grey for the others, whatever colours the image itself has.
namespace {

std::shared_ptr<UIImage> square(uint32_t argb) {
    auto bitmap = std::make_shared<render::Bitmap>();
    bitmap->width = 60;
    bitmap->height = 60;
    bitmap->scale = 2;
    bitmap->argb.assign(60 * 60, argb);
    return UIImage::imageWithBitmap(bitmap, "square");
}

struct Rgb {
    int r, g, b;
};

// The pixel at a point of a 320 x 49 bar drawn at scale 2.
Rgb pixelAt(render::Canvas& canvas, double x, double y) {
    int w = 0, h = 0, stride = 0;
    const unsigned char* px = canvas.pixels(w, h, stride);
    const auto* row = reinterpret_cast<const uint32_t*>(px + static_cast<size_t>(y * 2) * stride);
    const uint32_t p = row[static_cast<size_t>(x * 2)];
    return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff),
            static_cast<int>(p & 0xff)};
}

void expectColour(Rgb actual, Rgb expected, const char* what) {
    EXPECT_NEAR(actual.r, expected.r, 2) << what;
    EXPECT_NEAR(actual.g, expected.g, 2) << what;
    EXPECT_NEAR(actual.b, expected.b, 2) << what;
}

TEST(UITabBar, ItemImagesTakeTheStateColour) {
    auto bar = UITabBar::initWithFrame(CGRectMake(0, 0, 320, UITabBar::kHeight));
    bar->setBarTintColor(UIColor::blackColor());
    bar->setTintColor(UIColor::colorWithRed(88 / 255.0, 162 / 255.0, 48 / 255.0, 1));
    // A red and a white image: neither colour shows, only their shapes.
    auto first = UITabBarItem::initWithTitle("Home", square(0xffff0000u), 0);
    auto second = UITabBarItem::initWithTitle("Setting", square(0xffffffffu), 1);
    bar->setItems({first, second});

    for (int selected : {0, 1}) {
        SCOPED_TRACE(selected);
        bar->setSelectedItem(selected == 0 ? first : second);
        bar->layoutIfNeeded();
        auto canvas = render::Canvas::create(320, UITabBar::kHeight, 2);
        ViewRenderer().draw(*bar, *canvas);
        // Each image sits centred in its half of the bar, 4 pt below the top.
        const Rgb tint{88, 162, 48}, grey{146, 146, 146};
        expectColour(pixelAt(*canvas, 80, 19), selected == 0 ? tint : grey, "first image");
        expectColour(pixelAt(*canvas, 240, 19), selected == 1 ? tint : grey, "second image");
        // Around the image the bar's own colour shows.
        expectColour(pixelAt(*canvas, 40, 19), {0, 0, 0}, "bar");
    }
}

TEST(UITabBar, ATransparentPartOfTheImageStaysUntinted) {
    auto bar = UITabBar::initWithFrame(CGRectMake(0, 0, 320, UITabBar::kHeight));
    bar->setBarTintColor(UIColor::whiteColor());
    auto item = UITabBarItem::initWithTitle("Home", square(0x00000000u), 0);
    bar->setItems({item});
    bar->setSelectedItem(item);
    bar->layoutIfNeeded();
    auto canvas = render::Canvas::create(320, UITabBar::kHeight, 2);
    ViewRenderer().draw(*bar, *canvas);
    expectColour(pixelAt(*canvas, 160, 19), {255, 255, 255}, "clear image");
}

} // namespace
