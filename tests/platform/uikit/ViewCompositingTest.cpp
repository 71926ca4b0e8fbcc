// Frames composited from kept drawings against the same frames drawn in full: the pixels must
// be the very same, before and after scrolling and after each kind of change to a view.
#include "platform/render/Canvas.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UITableViewController.h"
#include "platform/uikit/UIWindow.h"
#include "platform/uikit/ViewRenderer.h"

#include "tests/support/TestImages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Two pixels per point. A half-point offset is a whole pixel, while a quarter point falls between
// pixels.
constexpr double kScale = 2;
// Tags let cellForRowAtIndexPath find each subview again inside a reused cell.
constexpr int kNameTag = 1, kSizeTag = 2, kIconTag = 3, kButtonTag = 4;

// A single-colour picture 40 pixels square, which at scale 2 is 20 by 20 points.
std::shared_ptr<UIImage> squareImage(uint32_t argb) {
    auto bitmap = std::make_shared<render::Bitmap>();
    bitmap->width = bitmap->height = 40;
    bitmap->scale = 2;
    bitmap->argb.assign(40 * 40, argb);
    return UIImage::imageWithBitmap(bitmap, "square");
}

// Colour that changes from each pixel to the next, half of it translucent: any shift in where
// a scaled copy samples it shows.
std::shared_ptr<UIImage> noisyImage(int side) {
    auto bitmap = std::make_shared<render::Bitmap>();
    bitmap->width = bitmap->height = side;
    bitmap->scale = 2;
    // One 32-bit ARGB value per pixel, row by row.
    bitmap->argb.resize(static_cast<size_t>(side) * side);
    // A fixed seed, advanced once per pixel, gives the same picture on every run.
    uint32_t state = 12345;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            state = state * 1103515245u + 12345u;
            // The left half is opaque. The right half gets an alpha from 96 up to 255 (96 plus 0
            // to 159).
            const uint32_t a = x < side / 2 ? 255u : 96u + (state >> 24) % 160u;
            // Each colour channel is scaled by alpha, so no channel exceeds alpha. For example, a
            // channel byte of 200 with alpha 96 becomes 200 * 96 / 255 = 75.
            auto channel = [&](int shift) { return ((state >> shift) & 0xffu) * a / 255u; };
            bitmap->argb[static_cast<size_t>(y) * side + x] =
                a << 24 | channel(16) << 16 | channel(8) << 8 | channel(0);
        }
    }
    return UIImage::imageWithBitmap(bitmap, "noise");
}

// Rows made like the catalogue's: wrapped name, grey details, an icon, a rounded button and
// a shadowed rule that reaches past the row's sides.
class ToneRows : public UITableViewController {
public:
    // 200 rows of 66 points are far taller than the 480-point window, so scrolling keeps bringing
    // in reused cells.
    int rows = 200;

    int numberOfRowsInSection(const std::shared_ptr<UITableView>&, int) override { return rows; }
    CGFloat heightForRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                    const NSIndexPath&) override {
        // Every row is 66 points high, which the scrolling tests use as the size of one whole row.
        return 66;
    }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tv,
                                                           const NSIndexPath& ip) override {
        // Reuses a cell that scrolled away when the table has one, and builds a new one otherwise.
        auto cell = tv->dequeueReusableCellWithIdentifier("Tone");
        if (!cell) {
            cell = makeCell();
        }
        auto content = cell->contentView();
        // Every subview is set again on each call, so a reused cell shows this row's data and
        // nothing from its last row. Row 0 reads "1. A tone with a rather long name, row 0".
        std::static_pointer_cast<UILabel>(content->viewWithTag(kNameTag))
            ->setText(std::to_string(ip.row() + 1) + ". A tone with a rather long name, row " +
                      std::to_string(ip.row()));
        std::static_pointer_cast<UILabel>(content->viewWithTag(kSizeTag))
            ->setText(std::to_string(10 + ip.row() % 40) + " K");
        std::static_pointer_cast<UIImageView>(content->viewWithTag(kIconTag))
            ->setImage(squareImage(ip.row() % 2 ? 0xff3366cc : 0xffcc6633));
        std::static_pointer_cast<UIButton>(content->viewWithTag(kButtonTag))
            ->setTitle(ip.row() % 3 ? "Get" : "Set", UIControlStateNormal);
        return cell;
    }

private:
    // Builds the fixed subview layout once per cell. cellForRowAtIndexPath only fills in the
    // contents.
    static std::shared_ptr<UITableViewCell> makeCell() {
        auto cell = UITableViewCell::initWithStyle(UITableViewCellStyleDefault, "Tone");
        auto content = cell->contentView();
        auto icon = UIImageView::initWithFrame(CGRectMake(8, 8, 44, 44));
        icon->setTag(kIconTag);
        content->addSubview(icon);
        auto name = UILabel::initWithFrame(CGRectMake(60, 4, 190, 40));
        name->setTag(kNameTag);
        name->setFont(UIFont::systemFontOfSize(15));
        name->setNumberOfLines(2);
        name->setBackgroundColor(UIColor::clearColor());
        content->addSubview(name);
        auto size = UILabel::initWithFrame(CGRectMake(60, 44, 50, 15));
        size->setTag(kSizeTag);
        size->setFont(UIFont::systemFontOfSize(11));
        size->setTextColor(UIColor::lightGrayColor());
        content->addSubview(size);
        auto button = UIButton::initWithFrame(CGRectMake(260, 27, 55, 25));
        button->setTag(kButtonTag);
        button->setBackgroundColor(UIColor::colorWithRed(0.2, 0.5, 0.9, 1));
        button->layer()->setCornerRadius(5);
        content->addSubview(button);
        // A 1-point rule at y 64, near the bottom of the 66-point row, running from x 1 to 319.
        auto line = UIView::initWithFrame(CGRectMake(1, 64, 318, 1));
        line->setBackgroundColor(UIColor::colorWithWhite(0.87, 1));
        line->layer()->setShadowColor(UIColor::colorWithWhite(0.88, 1));
        // The shadow sits 10 points above the rule. Its blur radius of 2 spreads it from about x
        // -1 to 321, past the row's 0 to 320.
        line->layer()->setShadowOffset(CGSizeMake(0, -10));
        line->layer()->setShadowOpacity(0.5f);
        line->layer()->setShadowRadius(2);
        line->layer()->setCornerRadius(2);
        content->addSubview(line);
        return cell;
    }
};

class ViewCompositingTest : public ::testing::Test {
protected:
    // Builds a fresh window, navigation controller and table each time it is called. The loops
    // that call it again start each case from this same screen.
    void SetUp() override {
        rows = std::make_shared<ToneRows>();
        nav = UINavigationController::initWithRootViewController(rows);
        rows->setTitle("Tones");
        window = UIWindow::initWithFrame(CGRectMake(0, 0, 320, 480));
        window->setBackgroundColor(UIColor::whiteColor());
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        table = rows->tableView();
        // Loads the rows now, so the first frame already shows cells.
        table->reloadData();
    }

    // One frame on the window's own (compositing) renderer.
    std::vector<uint32_t> composited() {
        // A 320 by 480 point canvas at scale 2, which is 640 by 960 pixels.
        auto canvas = render::Canvas::create(320, 480, kScale);
        window->render(*canvas);
        return testsupport::canvasPixels(*canvas);
    }
    // The same tree drawn in full, keeping nothing and using nothing kept.
    std::vector<uint32_t> drawnInFull() {
        // Brings layout up to date first, so the full drawing is of the same geometry the
        // composited frame showed.
        window->layoutIfNeeded();
        auto canvas = render::Canvas::create(320, 480, kScale);
        ViewRenderer full;
        // This renderer neither stores drawings nor uses stored ones, so it serves as the
        // reference image.
        full.setKeepsDrawings(false);
        full.draw(*window, *canvas);
        return testsupport::canvasPixels(*canvas);
    }
    // Composited frames until they come from kept drawings, each checked against the full one.
    void expectSameFrames(const std::string& where, int frames = 3) {
        // Three frames by default: the first keeps nothing, the second keeps what was shown again,
        // and the third is built from what was kept.
        for (int i = 0; i < frames; ++i) {
            auto kept = composited();
            // Comparing with == inside ASSERT_TRUE keeps a failure message to the place and frame
            // number instead of printing both pixel vectors.
            ASSERT_TRUE(kept == drawnInFull()) << where << ", frame " << i;
        }
    }
    std::shared_ptr<UITableViewCell> visibleCell(int row) {
        // Returns null for a row that is not on screen, which is why callers assert the result.
        return table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0));
    }
    bool keepsPixelsOf(const UIView& view) {
        // A view counts as kept when its layer's backing store holds pixels.
        return view.layer()->backingStore().pixels != nullptr;
    }
    // Counts the kept views in the whole subtree, starting with the view itself.
    int viewsKeepingPixels(const UIView& view) {
        int count = keepsPixelsOf(view) ? 1 : 0;
        for (const auto& child : view.subviews()) {
            count += viewsKeepingPixels(*child);
        }
        return count;
    }

    std::shared_ptr<ToneRows> rows;
    std::shared_ptr<UINavigationController> nav;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UITableView> table;
};

TEST_F(ViewCompositingTest, StillFramesMatchTheFullDrawingAndKeepTheRows) {
    expectSameFrames("still");
    auto cell = visibleCell(1);
    ASSERT_NE(cell, nullptr);
    // After three still frames, row 1's cell is drawn from pixels it kept.
    EXPECT_TRUE(keepsPixelsOf(*cell)) << "rows are composited from kept pixels";
}

// Keeping a drawing costs its pixels and a copy: it pays only for a view shown again as it was.
TEST_F(ViewCompositingTest, DrawingsAreKeptOnceTheyAreShownAgain) {
    ASSERT_TRUE(composited() == drawnInFull());
    // A view shown for the first time has not yet been shown again unchanged, so nothing is kept
    // after one frame.
    EXPECT_EQ(viewsKeepingPixels(*window), 0) << "the first frame keeps nothing";
    ASSERT_TRUE(composited() == drawnInFull());
    auto cell = visibleCell(1);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(keepsPixelsOf(*cell)) << "shown again unchanged: kept";

    // Changing one subview's text marks row 1 as changed for the next frame.
    std::static_pointer_cast<UILabel>(cell->contentView()->viewWithTag(kSizeTag))->setText("1 K");
    ASSERT_TRUE(composited() == drawnInFull());
    EXPECT_FALSE(keepsPixelsOf(*cell)) << "changed: drawn in place";
    // Only the changed row gives up its kept pixels; row 2 beside it stays kept.
    EXPECT_TRUE(keepsPixelsOf(*visibleCell(2))) << "its neighbours stay kept";
    ASSERT_TRUE(composited() == drawnInFull());
    EXPECT_TRUE(keepsPixelsOf(*cell)) << "shown again as it was: kept";

    // A row that a scrolling list brings in moves again on the next frames.
    const int rowsShown = static_cast<int>(table->visibleCells().size());
    // Scrolls by exactly one row of 66 points.
    table->setContentOffset(CGPointMake(0, 66));
    ASSERT_TRUE(composited() == drawnInFull());
    auto arrived = visibleCell(rowsShown);
    ASSERT_NE(arrived, nullptr);
    // Unlike a view on its first frame, a row moved in by scrolling is kept at once, because it
    // keeps moving on later frames.
    EXPECT_TRUE(keepsPixelsOf(*arrived)) << "brought in by scrolling: kept at once";
    expectSameFrames("scrolled", 2);
}

TEST_F(ViewCompositingTest, ScrollingMovesKeptRowsWithTheSamePixels) {
    expectSameFrames("before scrolling", 2);
    // Whole rows, half points (whole pixels at scale 2), then a quarter point (between pixels:
    // drawn in place).
    for (double dy : {66.0, 66.0, 1.0, 0.5, 33.5, 0.25, 0.25, 650.0}) {
        table->setContentOffset(CGPointMake(0, table->contentOffset().y + dy));
        expectSameFrames("offset " + std::to_string(table->contentOffset().y), 2);
    }
    // At 817.5 the list is about 12.4 rows down, so row 15 is on screen.
    auto cell = visibleCell(15);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(keepsPixelsOf(*cell));
}

TEST_F(ViewCompositingTest, ChangingALabelsTextShowsTheNewText) {
    expectSameFrames("before");
    auto cell = visibleCell(0);
    ASSERT_NE(cell, nullptr);
    auto name = std::static_pointer_cast<UILabel>(cell->contentView()->viewWithTag(kNameTag));
    // Takes a frame while row 0 is still kept, so the change must replace a kept drawing.
    const auto before = composited();
    name->setText("Something else entirely");
    const auto after = composited();
    EXPECT_NE(before, after) << "the new text shows";
    EXPECT_TRUE(after == drawnInFull());
}

// Each change to what a view looks like must show on the next composited frame.
TEST_F(ViewCompositingTest, EveryKindOfChangeShowsOnTheNextFrame) {
    struct Case {
        const char* what;
        std::function<void(UITableViewCell&)> change;
    };
    // Finds a subview of the cell's content view by its tag from makeCell.
    auto tagged = [](UITableViewCell& cell, int tag) {
        return cell.contentView()->viewWithTag(tag);
    };
    // Each case changes one thing about how row 2 looks. The loop below checks that the change
    // shows and matches the full drawing.
    const std::vector<Case> cases = {
        {"label colour",
         [&](UITableViewCell& c) {
             std::static_pointer_cast<UILabel>(tagged(c, kSizeTag))
                 ->setTextColor(UIColor::redColor());
         }},
        {"label font",
         [&](UITableViewCell& c) {
             std::static_pointer_cast<UILabel>(tagged(c, kSizeTag))
                 ->setFont(UIFont::boldSystemFontOfSize(13));
         }},
        {"label alignment",
         [&](UITableViewCell& c) {
             std::static_pointer_cast<UILabel>(tagged(c, kSizeTag))
                 ->setTextAlignment(NSTextAlignmentRight);
         }},
        {"label lines",
         [&](UITableViewCell& c) {
             std::static_pointer_cast<UILabel>(tagged(c, kNameTag))->setNumberOfLines(1);
         }},
        {"image",
         [&](UITableViewCell& c) {
             std::static_pointer_cast<UIImageView>(tagged(c, kIconTag))
                 ->setImage(squareImage(0xff00aa00));
         }},
        {"hidden", [&](UITableViewCell& c) { tagged(c, kIconTag)->setHidden(true); }},
        {"alpha", [&](UITableViewCell& c) { tagged(c, kIconTag)->setAlpha(0.4); }},
        {"background",
         [&](UITableViewCell& c) { c.setBackgroundColor(UIColor::colorWithRed(1, 1, 0, 1)); }},
        {"subview background",
         [&](UITableViewCell& c) {
             tagged(c, kSizeTag)->setBackgroundColor(UIColor::colorWithRed(0, 1, 1, 1));
         }},
        {"moved subview",
         [&](UITableViewCell& c) { tagged(c, kIconTag)->setCenter(CGPointMake(40, 33)); }},
        {"resized subview",
         [&](UITableViewCell& c) { tagged(c, kIconTag)->setFrame(CGRectMake(8, 8, 30, 30)); }},
        {"added subview",
         [&](UITableViewCell& c) {
             auto dot = UIView::initWithFrame(CGRectMake(100, 20, 10, 10));
             dot->setBackgroundColor(UIColor::redColor());
             c.contentView()->addSubview(dot);
         }},
        {"removed subview",
         [&](UITableViewCell& c) { tagged(c, kIconTag)->removeFromSuperview(); }},
        {"subview to the back",
         [&](UITableViewCell& c) {
             auto content = c.contentView();
             // The last subview is the rule that makeCell adds last; sending it to the back moves
             // it beneath the others.
             content->sendSubviewToBack(content->subviews().back());
         }},
        {"button highlighted",
         [&](UITableViewCell& c) {
             auto b = std::static_pointer_cast<UIButton>(tagged(c, kButtonTag));
             // Sets a black background image for the highlighted state before highlighting, so the
             // button looks different when highlighted.
             b->setBackgroundImage(squareImage(0xff000000), UIControlStateHighlighted);
             b->setHighlighted(true);
         }},
        {"button title",
         [&](UITableViewCell& c) {
             std::static_pointer_cast<UIButton>(tagged(c, kButtonTag))
                 ->setTitle("Installed", UIControlStateNormal);
         }},
        {"cell selected", [&](UITableViewCell& c) { c.setSelected(true); }},
        {"cell accessory",
         [&](UITableViewCell& c) { c.setAccessoryType(UITableViewCellAccessoryCheckmark); }},
        {"layer border",
         [&](UITableViewCell& c) {
             c.layer()->setBorderWidth(2);
             c.layer()->setBorderColor(UIColor::redColor());
         }},
        {"sublayer",
         [&](UITableViewCell& c) {
             // A 30-point gradient centred at (120, 30) in the content view, added as a layer with
             // no view of its own.
             auto gradient = CAGradientLayer::layer();
             gradient->setBounds(CGRectMake(0, 0, 30, 30));
             gradient->setPosition(CGPointMake(120, 30));
             gradient->setColors({UIColor::redColor(), UIColor::blueColor()});
             c.contentView()->layer()->addSublayer(gradient);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Rebuilds the screen so that changes from earlier cases do not carry over.
        SetUp(); // a fresh screen per case
        expectSameFrames("before");
        auto cell = visibleCell(2);
        ASSERT_NE(cell, nullptr);
        // The cell must be kept before the change, so the case tests that a change replaces kept
        // pixels.
        ASSERT_TRUE(keepsPixelsOf(*cell));
        const auto before = composited();
        c.change(*cell);
        const auto after = composited();
        EXPECT_NE(before, after) << "the change shows";
        EXPECT_TRUE(after == drawnInFull());
        // Frames after the change must settle and stay equal to the full drawing.
        expectSameFrames("after", 2);
    }
}

// A scaled picture samples its pixels where the screen's grid falls on it: drawn into a row's
// kept pixels or straight onto the screen lower down, each row's icon must come out the same.
TEST_F(ViewCompositingTest, ScaledIconsMatchTheFullDrawingInEveryRow) {
    struct Case {
        const char* what;
        int pixels;   // the picture's side, at scale 2
        CGRect frame; // the icon view in its row
    };
    const std::vector<Case> cases = {
        {"slightly smaller (a settings icon)", 64, CGRectMake(15, 7.5, 29, 29)},
        {"enlarged", 40, CGRectMake(8, 8, 44, 44)},
        {"much smaller", 160, CGRectMake(8, 8, 29, 29)},
        {"stretched one way", 64, CGRectMake(8, 8, 50, 20)},
        {"between pixels", 64, CGRectMake(8.25, 8.75, 29, 29)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        auto picture = noisyImage(c.pixels);
        // Only the cells now on screen get the picture and the frame.
        for (const auto& cell : table->visibleCells()) {
            auto icon =
                std::static_pointer_cast<UIImageView>(cell->contentView()->viewWithTag(kIconTag));
            icon->setImage(picture);
            icon->setFrame(c.frame);
        }
        expectSameFrames("still");
        // 33 points is 66 whole pixels but half a row, so the rows move to new places on the
        // screen's grid.
        table->setContentOffset(CGPointMake(0, 33));
        expectSameFrames("scrolled", 2);
    }
}

TEST_F(ViewCompositingTest, AnAlertOverTheListMatchesTheFullDrawing) {
    expectSameFrames("list");
    auto alert = UIAlertView::initWithTitle("Notice", "Install this tone as the message sound?", {},
                                            std::string("Cancel"), {"OK"});
    // The alert is shown over the list, and the frames that follow must still match the full
    // drawing.
    alert->show();
    expectSameFrames("alert");
    // Dismissing without animation, so the next frames already show the list without the alert.
    alert->dismissWithClickedButtonIndex(0, false);
    expectSameFrames("after the alert");
}

TEST_F(ViewCompositingTest, APushedScreenMatchesTheFullDrawing) {
    expectSameFrames("list");
    auto next = UIViewController::init();
    next->view()->setBackgroundColor(UIColor::lightGrayColor());
    next->setTitle("Details");
    // Pushing and popping without animation, so each change is complete on the next frame.
    nav->pushViewController(next, false);
    expectSameFrames("pushed");
    nav->popViewControllerAnimated(false);
    expectSameFrames("popped");
}

} // namespace
