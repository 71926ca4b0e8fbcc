#include "platform/render/Canvas.h"

#include "tests/support/TestImages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using render::Canvas;
using render::Color;
using render::Rect;

namespace {

// Pixel (x, y) of a canvas as 0xAARRGGBB (premultiplied).
uint32_t pixelAt(Canvas& canvas, int x, int y) {
    int w = 0, h = 0, stride = 0;
    const unsigned char* data = canvas.pixels(w, h, stride);
    EXPECT_TRUE(x >= 0 && x < w && y >= 0 && y < h);
    return *reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride + x * 4);
}
unsigned alphaAt(Canvas& c, int x, int y) {
    return pixelAt(c, x, y) >> 24;
}
unsigned redAt(Canvas& c, int x, int y) {
    return (pixelAt(c, x, y) >> 16) & 0xff;
}
unsigned blueAt(Canvas& c, int x, int y) {
    return pixelAt(c, x, y) & 0xff;
}

// Counts opaque-ish pixels in a pixel rectangle [x0, x1) × [y0, y1).
int inkIn(Canvas& c, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            n += alphaAt(c, x, y) > 0 ? 1 : 0;
        }
    }
    return n;
}

const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};

TEST(Canvas, CreateMakesPixelsAtScaleAndRejectsEmptySizes) {
    auto canvas = Canvas::create(10, 6, 2);
    ASSERT_TRUE(canvas);
    int w = 0, h = 0, stride = 0;
    ASSERT_NE(canvas->pixels(w, h, stride), nullptr);
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 12);
    EXPECT_GE(stride, 80);
    EXPECT_EQ(inkIn(*canvas, 0, 0, 20, 12), 0);
    EXPECT_FALSE(Canvas::create(0, 6, 2));
    EXPECT_FALSE(Canvas::create(10, -1, 2));
    EXPECT_FALSE(Canvas::create(10, 6, 0));
}

TEST(Canvas, FilledRectSetsExactlyItsPixelsAtScaleTwo) {
    auto canvas = Canvas::create(4, 4, 2);
    canvas->fillRect(Rect{1, 1, 2, 1.5}, kRed);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            bool inside = x >= 2 && x < 6 && y >= 2 && y < 5;
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_EQ(pixelAt(*canvas, x, y), inside ? 0xffff0000u : 0u);
        }
    }
}

TEST(Canvas, TranslateAndClipApplyInPoints) {
    auto canvas = Canvas::create(10, 10, 2);
    canvas->save();
    canvas->translate(5, 5);
    canvas->clipRect(Rect{0, 0, 2, 2});
    canvas->fillRect(Rect{-5, -5, 20, 20}, kRed);
    canvas->restore();
    EXPECT_EQ(inkIn(*canvas, 0, 0, 20, 20), 4 * 4);
    EXPECT_EQ(alphaAt(*canvas, 10, 10), 255u);
    EXPECT_EQ(alphaAt(*canvas, 14, 14), 0u);
    // After restore the clip is gone.
    canvas->fillRect(Rect{0, 0, 1, 1}, kBlue);
    EXPECT_EQ(blueAt(*canvas, 0, 0), 255u);
}

TEST(Canvas, RoundedCornersLeaveTheCornerEmpty) {
    auto canvas = Canvas::create(20, 20, 1);
    canvas->fillRect(Rect{0, 0, 20, 20}, kRed, 8);
    EXPECT_EQ(alphaAt(*canvas, 0, 0), 0u);
    EXPECT_EQ(alphaAt(*canvas, 19, 19), 0u);
    EXPECT_EQ(alphaAt(*canvas, 10, 10), 255u);
    EXPECT_EQ(alphaAt(*canvas, 10, 0), 255u);
}

TEST(Canvas, GradientRunsTopToBottom) {
    auto canvas = Canvas::create(4, 100, 1);
    canvas->fillGradient(Rect{0, 0, 4, 100}, kRed, kBlue);
    EXPECT_GT(redAt(*canvas, 1, 0), 245u);
    EXPECT_LT(blueAt(*canvas, 1, 0), 10u);
    EXPECT_GT(blueAt(*canvas, 1, 99), 245u);
    EXPECT_LT(redAt(*canvas, 1, 99), 10u);
    EXPECT_NEAR(static_cast<int>(redAt(*canvas, 1, 50)), 128, 8);
}

TEST(Canvas, GroupIsCompositedWithItsAlpha) {
    auto canvas = Canvas::create(4, 4, 1);
    canvas->beginGroup();
    canvas->fillRect(Rect{0, 0, 4, 4}, kRed);
    canvas->fillRect(Rect{0, 0, 2, 4}, kBlue); // overlaps inside the group: no mixing
    canvas->endGroup(0.5);
    EXPECT_NEAR(static_cast<int>(alphaAt(*canvas, 0, 0)), 128, 2);
    EXPECT_NEAR(static_cast<int>(blueAt(*canvas, 0, 0)), 128, 2);
    EXPECT_EQ(redAt(*canvas, 0, 0), 0u);
    EXPECT_NEAR(static_cast<int>(redAt(*canvas, 3, 0)), 128, 2);
}

TEST(Canvas, StrokeStaysInsideTheRect) {
    auto canvas = Canvas::create(10, 10, 2);
    canvas->strokeRect(Rect{2, 2, 6, 6}, kRed, 1);
    EXPECT_EQ(alphaAt(*canvas, 4, 4), 255u); // on the border (inside edge)
    EXPECT_EQ(alphaAt(*canvas, 3, 3), 0u);   // just outside
    EXPECT_EQ(alphaAt(*canvas, 10, 10), 0u); // centre is hollow
    EXPECT_EQ(alphaAt(*canvas, 15, 15), 255u);
    EXPECT_EQ(alphaAt(*canvas, 16, 16), 0u);
}

TEST(Canvas, LinesAndCircles) {
    auto canvas = Canvas::create(20, 20, 1);
    canvas->drawLine(0, 5, 20, 5, kRed, 2);
    EXPECT_EQ(alphaAt(*canvas, 10, 4), 255u);
    EXPECT_EQ(alphaAt(*canvas, 10, 7), 0u);
    canvas->fillCircle(10, 14, 4, kBlue);
    EXPECT_EQ(blueAt(*canvas, 10, 14), 255u);
    EXPECT_EQ(alphaAt(*canvas, 6, 10), 0u); // bounding-box corner, outside the circle
}

TEST(Canvas, ShadowIsOffsetAndSoft) {
    auto canvas = Canvas::create(60, 60, 2);
    canvas->drawShadow(Rect{10, 10, 20, 20}, 0, Color{0, 0, 0, 1}, 10, 10, 4, 1);
    // Centre of the offset shape: fully dark; the unshifted corner: nothing.
    EXPECT_GT(alphaAt(*canvas, 60, 60), 240u);
    EXPECT_EQ(alphaAt(*canvas, 22, 22), 0u);
    // Across the edge at x = 40 pt the shadow fades instead of stopping.
    unsigned inside = alphaAt(*canvas, 76, 60), edge = alphaAt(*canvas, 80, 60),
             outside = alphaAt(*canvas, 84, 60);
    EXPECT_GT(inside, edge);
    EXPECT_GT(edge, outside);
    EXPECT_GT(edge, 60u);
    EXPECT_LT(edge, 200u);
    // Opacity scales the darkness.
    auto faint = Canvas::create(60, 60, 2);
    faint->drawShadow(Rect{10, 10, 20, 20}, 0, Color{0, 0, 0, 1}, 10, 10, 4, 0.5);
    EXPECT_NEAR(static_cast<int>(alphaAt(*faint, 60, 60)), 128, 4);
}

// Shadows of the same shape are blurred once per thread and kept; each must still be the
// shadow of its own shape. Every case is drawn after all the others on this thread and
// compared with the same shadow drawn on a fresh thread, which has kept nothing.
TEST(Canvas, KeptShadowsMatchFreshlyBlurredOnes) {
    struct Case {
        const char* what;
        Rect r;
        double corner, blur;
        double dx;
    };
    const Case cases[] = {
        {"square", Rect{10, 10, 20, 20}, 0, 4, 2},
        {"rounder", Rect{10, 10, 20, 20}, 6, 4, 2},
        {"softer", Rect{10, 10, 20, 20}, 0, 7, 2},
        {"wider", Rect{10, 10, 23, 20}, 0, 4, 2},
        {"moved: same mask elsewhere", Rect{14.5, 7.25, 20, 20}, 0, 4, -3},
    };
    auto draw = [](const Case& c) {
        auto canvas = Canvas::create(60, 50, 2);
        canvas->drawShadow(c.r, c.corner, Color{0, 0, 0.5, 1}, c.dx, 3, c.blur, 0.8);
        int w = 0, h = 0, stride = 0;
        const unsigned char* px = canvas->pixels(w, h, stride);
        return std::string(reinterpret_cast<const char*>(px), size_t(stride) * size_t(h));
    };
    for (const Case& c : cases) {
        draw(c);
    }
    for (const Case& c : cases) {
        std::string fresh;
        std::thread([&] { fresh = draw(c); }).join();
        EXPECT_TRUE(draw(c) == fresh) << c.what;
    }
}

// Shadow shapes are kept per thread once blurred: a shape that differs from a kept one in any
// way must come out as it does on a thread that has kept nothing.
TEST(Canvas, KeptShadowShapesDrawLikeFreshOnes) {
    struct Shadow {
        Rect r;
        double radius, blur, scale;
    };
    const std::vector<Shadow> shadows = {
        {{10, 10, 30, 8}, 2, 2, 2},  {{20, 12, 30, 8}, 2, 2, 2}, // the same shape moved
        {{10, 10, 31, 8}, 2, 2, 2},  {{10, 10, 30, 9}, 2, 2, 2}, {{10, 10, 30, 8}, 0, 2, 2},
        {{10, 10, 30, 8}, 2, 3, 2},  {{10, 10, 30, 8}, 2, 2, 1}, {{10, 10, 30, 8}, 2, 2, 3},
        {{5, 5, 150, 120}, 4, 8, 2}, // too large to keep
    };
    auto draw = [](const Shadow& s) {
        auto canvas = Canvas::create(200, 160, s.scale);
        canvas->drawShadow(s.r, s.radius, Color{0.2, 0.1, 0, 1}, 3, -2, s.blur, 0.7);
        return testsupport::canvasPixels(*canvas);
    };
    std::vector<std::vector<uint32_t>> fresh(shadows.size());
    for (size_t i = 0; i < shadows.size(); ++i) {
        std::thread([&, i] { fresh[i] = draw(shadows[i]); }).join();
    }
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < shadows.size(); ++i) {
            EXPECT_TRUE(draw(shadows[i]) == fresh[i]) << "shadow " << i << ", round " << round;
        }
    }
}

// What an opaque canvas holds, drawn onto another canvas, is what drawing the same in place
// gives: the copy adds and loses nothing (all the ink lies inside it).
TEST(Canvas, OpaqueCanvasCompositesToTheSamePixelsAsDrawingInPlace) {
    auto paint = [](Canvas& c, double x, double y) {
        c.save();
        c.translate(x, y);
        c.fillRect(Rect{0, 0, 100, 40}, Color{0.95, 0.97, 1, 1});
        c.fillRect(Rect{10.3, 5.7, 30, 20}, Color{0.8, 0.2, 0.1, 0.6}, 6);
        c.drawText("Tone 12 \u5c0f\u732b", Rect{45, 4, 50, 34}, render::Font{13}, Color{0, 0, 0, 1},
                   render::TextAlign::Left, render::LineBreak::WordWrap, 2);
        c.drawShadow(Rect{4, 38, 92, 1}, 2, Color{0.5, 0.5, 0.5, 1}, 0, -10, 2, 0.5);
        c.restore();
    };
    auto inPlace = Canvas::create(120, 60, 2);
    inPlace->fillRect(Rect{0, 0, 120, 60}, Color{0, 0, 0, 1});
    paint(*inPlace, 10, 8);

    auto kept = Canvas::createOpaque(100, 40, 2);
    ASSERT_TRUE(kept);
    paint(*kept, 0, 0);
    auto composited = Canvas::create(120, 60, 2);
    composited->fillRect(Rect{0, 0, 120, 60}, Color{0, 0, 0, 1});
    composited->save();
    composited->translate(10, 8);
    composited->drawCanvas(*kept, 0, 0);
    composited->restore();
    EXPECT_TRUE(testsupport::canvasPixels(*composited) == testsupport::canvasPixels(*inPlace));
    EXPECT_EQ(pixelAt(*composited, 30, 24), pixelAt(*inPlace, 30, 24));
    EXPECT_NE(pixelAt(*composited, 30, 24), 0xff000000u); // the copy is there
}

TEST(Canvas, TextInksInsideItsRectOnly) {
    auto canvas = Canvas::create(200, 60, 2);
    canvas->drawText("Hello 你好", Rect{10, 10, 120, 30}, render::Font{17}, kRed,
                     render::TextAlign::Left, render::LineBreak::TruncateTail, 1);
    EXPECT_GT(inkIn(*canvas, 20, 20, 260, 80), 100);
    EXPECT_EQ(inkIn(*canvas, 0, 0, 400, 20), 0);
    EXPECT_EQ(inkIn(*canvas, 260, 0, 400, 120), 0);
    EXPECT_EQ(inkIn(*canvas, 0, 80, 400, 120), 0);
}

TEST(Canvas, TextAlignmentMovesTheInk) {
    struct Case {
        render::TextAlign align;
        int x0, x1; // pixel columns that must hold all of the ink
    };
    const Case cases[] = {{render::TextAlign::Left, 0, 120},
                          {render::TextAlign::Center, 140, 260},
                          {render::TextAlign::Right, 280, 400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        auto canvas = Canvas::create(200, 30, 2);
        canvas->drawText("Tap", Rect{0, 0, 200, 30}, render::Font{15}, kRed, c.align,
                         render::LineBreak::WordWrap, 1);
        int total = inkIn(*canvas, 0, 0, 400, 60);
        EXPECT_GT(total, 50);
        EXPECT_EQ(inkIn(*canvas, c.x0, 0, c.x1, 60), total);
    }
}

TEST(Canvas, LinesPastTheLimitAreNotDrawn) {
    auto canvas = Canvas::create(100, 100, 1);
    double line = render::lineHeight(render::Font{15});
    canvas->drawText("one two three four five six seven eight nine ten", Rect{0, 0, 60, 100},
                     render::Font{15}, kRed, render::TextAlign::Left, render::LineBreak::WordWrap,
                     2);
    EXPECT_GT(inkIn(*canvas, 0, 0, 100, static_cast<int>(line)), 0);
    EXPECT_EQ(inkIn(*canvas, 0, static_cast<int>(2 * line) + 1, 100, 100), 0);
}

TEST(Canvas, ImageIsScaledIntoItsDestination) {
    render::Bitmap image;
    image.width = 2;
    image.height = 1;
    image.argb = {0xffff0000u, 0xff0000ffu};
    auto canvas = Canvas::create(20, 10, 1);
    canvas->drawImage(image, Rect{0, 0, 20, 10});
    EXPECT_EQ(pixelAt(*canvas, 1, 5), 0xffff0000u);
    EXPECT_EQ(pixelAt(*canvas, 18, 5), 0xff0000ffu);
    // A bitmap whose pixel vector is too short is ignored rather than overread.
    render::Bitmap broken;
    broken.width = 4;
    broken.height = 4;
    auto empty = Canvas::create(4, 4, 1);
    empty->drawImage(broken, Rect{0, 0, 4, 4});
    EXPECT_EQ(inkIn(*empty, 0, 0, 4, 4), 0);
}

} // namespace
