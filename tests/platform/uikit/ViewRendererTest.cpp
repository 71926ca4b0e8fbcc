/*
 * Tests for the view renderer, using RecordingCanvas to turn each drawing call into a short string
 * with absolute coordinates. The canvas keeps a translation that save and restore push and pop,
 * and folds it into every recorded position. drawingOnly drops the save and restore entries, so
 * tests compare only what was drawn: the order of a layer's parts, clipping, group alpha, scrolled
 * bounds and animated frames. The last test checks how sublayers are ordered and released.
 */
#include "platform/uikit/ViewRenderer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/Canvas.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIView.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

// Records the drawing calls as short strings, with the translation in force.
class RecordingCanvas : public render::Canvas {
public:
    std::vector<std::string> calls;
    double scale() const override { return 1; }
    void save() override {
        // Saves only the translation, since this canvas tracks no other state.
        stack_.push_back({tx_, ty_});
        calls.push_back("save");
    }
    void restore() override {
        // Each restore expects an earlier save; ClippingAlphaAndScrolledBounds checks that they
        // pair up.
        std::tie(tx_, ty_) = stack_.back();
        stack_.pop_back();
        calls.push_back("restore");
    }
    // Translation is not recorded as a call. It is only added into the coordinates of later calls.
    void translate(double dx, double dy) override {
        tx_ += dx;
        ty_ += dy;
    }
    void clipRect(const render::Rect& r, double radius) override { add("clip", r, radius); }
    void beginGroup() override { calls.push_back("group"); }
    void endGroup(double alpha) override { calls.push_back("endGroup " + num(alpha)); }
    void fillRect(const render::Rect& r, const render::Color&, double radius) override {
        add("fill", r, radius);
    }
    void strokeRect(const render::Rect& r, const render::Color&, double w, double) override {
        // For strokes, the value after "r" is the line width, not a corner radius.
        add("stroke", r, w);
    }
    void fillGradient(const render::Rect& r, const render::Color& top, const render::Color&,
                      double radius) override {
        add("gradient", r, radius);
    }
    void drawShadow(const render::Rect& r, double radius, const render::Color&, double dx,
                    double dy, double, double) override {
        add("shadow", r, radius);
    }
    void drawLine(double, double, double, double, const render::Color&, double) override {
        calls.push_back("line");
    }
    void fillCircle(double, double, double, const render::Color&) override {
        calls.push_back("circle");
    }
    void drawText(std::string_view text, const render::Rect& r, const render::Font&,
                  const render::Color&, render::TextAlign, render::LineBreak, int) override {
        // Records the text's absolute origin, so tests can check where a subview's text lands.
        calls.push_back("text " + std::string(text) + " at " + num(tx_ + r.x) + "," +
                        num(ty_ + r.y));
    }
    void drawImage(const render::Bitmap&, const render::Rect&) override {
        calls.push_back("image");
    }
    void fillImageMask(const render::Bitmap&, const render::Rect&, const render::Color&) override {
        calls.push_back("image mask");
    }
    bool writePNG(const std::string&) override { return false; }
    const unsigned char* pixels(int&, int&, int&) override { return nullptr; }

private:
    static std::string num(double v) {
        std::ostringstream s;
        s << v;
        return s.str();
    }
    void add(const std::string& what, const render::Rect& r, double extra) {
        calls.push_back(what + " " + num(tx_ + r.x) + "," + num(ty_ + r.y) + "," + num(r.w) + "," +
                        num(r.h) + (extra != 0 ? " r" + num(extra) : ""));
    }
    double tx_ = 0, ty_ = 0;
    std::vector<std::pair<double, double>> stack_;
};

// Keeps every other call in its order.
std::vector<std::string> drawingOnly(const std::vector<std::string>& calls) {
    std::vector<std::string> out;
    for (const auto& c : calls) {
        if (c != "save" && c != "restore") {
            out.push_back(c);
        }
    }
    return out;
}

using Calls = std::vector<std::string>;

TEST(UIViewRender, LayerPartsInTheirOrder) {
    auto root = UIView::initWithFrame(CGRectMake(10, 20, 100, 50));
    root->setBackgroundColor(UIColor::whiteColor());
    root->layer()->setCornerRadius(4);
    root->layer()->setShadowOpacity(0.5);
    root->layer()->setBorderWidth(2);
    auto gradient = CAGradientLayer::layer();
    gradient->setColors({UIColor::redColor(), UIColor::blueColor()});
    gradient->setBounds(CGRectMake(0, 0, 100, 10));
    gradient->setPosition(CGPointMake(50, 5));
    root->layer()->insertSublayer(gradient, 0);
    auto label = UILabel::initWithFrame(CGRectMake(5, 5, 90, 40));
    label->setText("hi");
    root->addSubview(label);
    auto hidden = UIView::initWithFrame(CGRectMake(0, 0, 5, 5));
    hidden->setBackgroundColor(UIColor::redColor());
    hidden->setHidden(true);
    // The hidden subview has a background, but the renderer must draw nothing for it.
    root->addSubview(hidden);

    RecordingCanvas canvas;
    ViewRenderer().draw(*root, canvas);
    auto calls = drawingOnly(canvas.calls);
    // Five calls: the hidden view adds none and the label adds one text call.
    ASSERT_EQ(calls.size(), 5u) << testing::PrintToString(calls);
    EXPECT_EQ(calls[0], "shadow 10,20,100,50 r4");
    EXPECT_EQ(calls[1], "fill 10,20,100,50 r4");
    EXPECT_EQ(calls[2], "gradient 10,20,100,10");
    // Only the start is checked: the x is 10 + 5 = 15, while the y depends on how the text is
    // placed in the label.
    EXPECT_EQ(calls[3].rfind("text hi at 15,", 0), 0u) << calls[3]; // under the gradient's view
    // A 2-point border is inset by half its width: 10 + 1 = 11, 20 + 1 = 21, 100 - 2 = 98 and 50 -
    // 2 = 48.
    EXPECT_EQ(calls[4], "stroke 11,21,98,48 r2");                   // border on top, inside
}

TEST(UIViewRender, ClippingAlphaAndScrolledBounds) {
    auto root = UIView::initWithFrame(CGRectMake(0, 0, 100, 100));
    root->setClipsToBounds(true);
    root->setAlpha(0.5);
    // The bounds origin at y 30 scrolls the content, so the child at y 40 is drawn at 40 - 30 =
    // 10.
    root->setBounds(CGRectMake(0, 30, 100, 100));
    auto child = UIView::initWithFrame(CGRectMake(0, 40, 10, 10));
    child->setBackgroundColor(UIColor::blackColor());
    root->addSubview(child);
    auto invisible = UIView::initWithFrame(CGRectMake(0, 0, 10, 10));
    invisible->setBackgroundColor(UIColor::blackColor());
    // With alpha 0 the view draws nothing, so only one fill appears in the group.
    invisible->setAlpha(0);
    root->addSubview(invisible);

    RecordingCanvas canvas;
    ViewRenderer().draw(*root, canvas);
    EXPECT_EQ(drawingOnly(canvas.calls),
              (Calls{"group", "clip 0,0,100,100", "fill 0,10,10,10", "endGroup 0.5"}));
    // Every save has its restore.
    EXPECT_EQ(std::count(canvas.calls.begin(), canvas.calls.end(), "save"),
              std::count(canvas.calls.begin(), canvas.calls.end(), "restore"));
}

TEST(UIViewRender, AMovingViewIsDrawnOnItsWayThenWhereItEnds) {
    auto root = UIView::initWithFrame(CGRectMake(0, 0, 320, 100));
    auto bar = UIView::initWithFrame(CGRectMake(0, 98, 100, 2));
    bar->setBackgroundColor(UIColor::blackColor());
    root->addSubview(bar);
    // Animates the bar from x 0 to x 200 over one unit of the run loop clock.
    UIView::animateWithDuration(1, [&] { bar->setFrame(CGRectMake(200, 98, 100, 2)); });

    RecordingCanvas moving;
    ViewRenderer().draw(*root, moving);
    auto calls = drawingOnly(moving.calls);
    ASSERT_EQ(calls.size(), 1u);
    // Right after the animation starts, the bar must not yet be drawn at its end position.
    EXPECT_NE(calls[0], "fill 200,98,100,2") << "drawn at the end before the movement";
    EXPECT_EQ(calls[0].rfind("fill ", 0), 0u);

    // Moving the clock forward lets the animation finish without the test waiting for it in real
    // time.
    RunLoop::main().advanceClock(1); // its time passes without being waited for
    // Runs the main loop until no animations remain, with 10 as the limit passed to runUntil.
    ASSERT_TRUE(RunLoop::main().runUntil([] { return !UIView::hasAnimationsInFlight(); }, 10));
    RecordingCanvas arrived;
    ViewRenderer().draw(*root, arrived);
    EXPECT_EQ(drawingOnly(arrived.calls), (Calls{"fill 200,98,100,2"}));
}

TEST(CALayerTree, InsertingAtZeroGoesUnderAndRemovingReleases) {
    auto owner = CALayer::layer();
    auto first = CALayer::layer();
    owner->addSublayer(first);
    std::weak_ptr<CAGradientLayer> gone;
    // Three passes check that each new gradient takes the bottom place and that the previous one
    // is released.
    for (int pass = 0; pass < 3; ++pass) {
        // A fresh gradient each pass replaces the last one at the bottom.
        if (auto old = gone.lock()) {
            old->removeFromSuperlayer();
        }
        auto gradient = CAGradientLayer::layer();
        owner->insertSublayer(gradient, 0);
        // The previous gradient was removed and its last local owner has gone, so its weak pointer
        // has expired; on the first pass it was never set.
        EXPECT_TRUE(gone.expired() || gone.lock() == gradient);
        gone = gradient;
        ASSERT_EQ(owner->sublayers().size(), 2u);
        EXPECT_EQ(owner->sublayers()[0], gradient);
        EXPECT_EQ(owner->sublayers()[1], first);
        EXPECT_EQ(gradient->superlayer(), owner);
    }
    // The local gradient has gone out of scope, so the owner's list holds the only strong
    // reference.
    std::weak_ptr<CALayer> last = owner->sublayers()[0];
    owner->sublayers()[0]->removeFromSuperlayer();
    // Removing the layer from its superlayer releases it completely.
    EXPECT_TRUE(last.expired());
    EXPECT_EQ(owner->sublayers().size(), 1u);
}

} // namespace
