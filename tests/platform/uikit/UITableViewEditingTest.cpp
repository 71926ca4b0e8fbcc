/*
 * Builds a 20-row table inside a window and feeds it touches through UIWindow::sendTouch. It then
 * reads back the table's confirmation state, button frames and what the data source recorded.
 * Names serves as both data source and delegate and logs every button tap, selection and deletion,
 * so each test can check that only the intended action happened. A deletion completes through
 * commitEditingStyle. Row fades finish only when the main run loop runs, which runMainQueue and
 * TearDown force.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UITableView.h"
#include "platform/uikit/UITableViewCell+Table.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// Swipe-to-delete as the finger sees it: which drags offer Delete, what closes it, what a tap
// reaches while it shows, and how a deleted row leaves. Driven through the window's touches.
namespace {

NSIndexPath row(int r) {
    return NSIndexPath::indexPathForRow(r, 0);
}

// Rows named "r0", "r1", …; each row holds a button that records its row's name when tapped.
// Deleting drops the name and deletes the row with the animation given.
class Names : public UITableViewDataSource, public UITableViewDelegate {
public:
    // Backing list of row titles: its size is the row count, and commitEditingStyle erases from
    // it.
    std::vector<std::string> names;
    // Names of the rows whose button received touchesEnded, in order.
    std::vector<std::string> buttonTaps;
    // Index paths the delegate was told were selected; tests expect this to stay empty whenever a
    // touch should only close the confirmation.
    std::vector<NSIndexPath> selected;
    // Animation passed to deleteRowsAtIndexPaths; a test sets None to see a row leave at once.
    UITableViewRowAnimation deleteAnimation = UITableViewRowAnimationFade;

    int numberOfRowsInSection(const std::shared_ptr<UITableView>&, int) override {
        return static_cast<int>(names.size());
    }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tv,
                                                           const NSIndexPath& ip) override {
        auto cell = tv->dequeueReusableCellWithIdentifier("Cell");
        // A new cell gets its button once. A dequeued cell already holds it under tag 7, so below
        // only its text and tap handler are refreshed.
        if (!cell) {
            cell = UITableViewCell::initWithStyle(UITableViewCellStyleDefault, "Cell");
            auto button = std::make_shared<TapButton>(CGRectMake(260, 7, 50, 30));
            button->setTag(7);
            cell->contentView()->addSubview(button);
        }
        cell->textLabel()->setText(names[static_cast<size_t>(ip.row())]);
        auto button = std::static_pointer_cast<TapButton>(cell->contentView()->viewWithTag(7));
        std::string name = names[static_cast<size_t>(ip.row())];
        // The handler is replaced on every configure, so a reused cell records its new row's name.
        // The name is copied into the lambda instead of being looked up later, which keeps it
        // right after a deletion shifts the vector.
        button->onTap = [this, name] { buttonTaps.push_back(name); };
        return cell;
    }
    bool canEditRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath&) override {
        return true;
    }
    void commitEditingStyle(const std::shared_ptr<UITableView>& tv, UITableViewCellEditingStyle,
                            const NSIndexPath& ip) override {
        // The name is erased before the table is told of the deletion, so the row count this
        // source reports already matches it.
        names.erase(names.begin() + ip.row());
        tv->deleteRowsAtIndexPaths({ip}, deleteAnimation);
    }
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                 const NSIndexPath& ip) override {
        selected.push_back(ip);
    }

private:
    class TapButton : public UIButton {
    public:
        using UIButton::UIButton;
        std::function<void()> onTap;
        void touchesEnded(UITouch& touch) override {
            // The base handler runs first so the button's own touch handling still happens; after
            // that, every touchesEnded the button receives counts as a tap.
            UIButton::touchesEnded(touch);
            if (onTap) {
                onTap();
            }
        }
    };
};

// Twenty 44-pt rows in a 320×440 table (ten in view) at the window's top left.
class TableEditingTest : public testing::Test {
public:
    void SetUp() override {
        window = UIWindow::initWithFrame(CGRectMake(0, 0, 320, 568));
        table = UITableView::initWithFrame(CGRectMake(0, 0, 320, 440), UITableViewStylePlain);
        names = std::make_shared<Names>();
        for (int i = 0; i < 20; ++i) {
            names->names.push_back("r" + std::to_string(i));
        }
        // Both roles are set before reloadData, so the first load already asks Names for its
        // counts and cells.
        table->setDataSource(names);
        table->setDelegate(names);
        window->addSubview(table);
        table->reloadData();
    }
    // A deleted row's fade ends on the main queue: let it end inside this test.
    void TearDown() override { runMainQueue(); }
    // Centre of row r in window coordinates while the table is unscrolled; for example, row 3
    // gives 3 * 44 + 22 = 154.
    static CGFloat midY(int r) { return r * 44 + 22; }
    // Began and Ended at one point with no move in between, so the table sees a tap rather than a
    // drag.
    void tap(CGPoint p) {
        window->sendTouch(UITouchPhaseBegan, p);
        window->sendTouch(UITouchPhaseEnded, p);
    }
    // A finger moving in steps of 5 pt; `lift` false leaves it down.
    void drag(CGPoint from, CGPoint to, bool lift = true) {
        window->sendTouch(UITouchPhaseBegan, from);
        // Twenty Moved events, so the travel grows gradually and the table can cross its swipe
        // threshold in the middle of the drag.
        const int steps = 20;
        for (int i = 1; i <= steps; ++i) {
            double t = static_cast<double>(i) / steps;
            window->sendTouch(UITouchPhaseMoved, CGPointMake(from.x + (to.x - from.x) * t,
                                                             from.y + (to.y - from.y) * t));
        }
        if (lift) {
            window->sendTouch(UITouchPhaseEnded, to);
        }
    }
    // Moves 100 pt left, from x 250 to 150. The 2-pt vertical drift shows that a slightly slanted
    // drag still counts as a swipe.
    void swipe(int r) { drag(CGPointMake(250, midY(r)), CGPointMake(150, midY(r) + 2)); }
    // Returns the centre of row r's Delete button, found by converting the button's bounds with a
    // null target view, so tap can send it straight to the window.
    CGPoint deleteButtonCentre(int r) {
        auto button =
            UITableViewCellTable::deleteConfirmationButton(*table->cellForRowAtIndexPath(row(r)));
        CGRect onScreen = button->convertRectToView(button->bounds(), nullptr);
        return CGPointMake(onScreen.midX(), onScreen.midY());
    }
    // What is queued runs, and a fade on its way ends: its time passes at once.
    static void runMainQueue() {
        // Advancing the clock by 1 makes timed work such as a fade come due. runUntil then drains
        // the queue until it is idle, with 5 as its limit.
        RunLoop::main().advanceClock(1);
        RunLoop::main().runUntil([] { return RunLoop::main().isIdle(); }, 5);
    }
    // Checks direct subviews only. A cell that is still fading after deletion remains one until
    // its fade ends.
    bool isSubview(const std::shared_ptr<UIView>& v) const {
        const auto& subs = table->subviews();
        return std::find(subs.begin(), subs.end(), v) != subs.end();
    }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UITableView> table;
    std::shared_ptr<Names> names;
};

TEST_F(TableEditingTest, DeleteShowsOnceTheFingerHasTravelledFarEnoughBeforeItLifts) {
    // Travel is measured from where the touch began. 15 pt to the left does not offer Delete, 35
    // pt does, and moving back to 10 pt before lifting keeps the offer.
    window->sendTouch(UITouchPhaseBegan, CGPointMake(250, midY(1)));
    window->sendTouch(UITouchPhaseMoved, CGPointMake(235, midY(1)));
    EXPECT_FALSE(table->indexPathForDeleteConfirmation()) << "15 pt is not yet a swipe";
    window->sendTouch(UITouchPhaseMoved, CGPointMake(215, midY(1)));
    EXPECT_EQ(table->indexPathForDeleteConfirmation(), row(1));
    // Once the touch has become a swipe, the row loses its highlight, and lifting the finger
    // selects nothing.
    EXPECT_FALSE(table->cellForRowAtIndexPath(row(1))->isHighlighted());
    window->sendTouch(UITouchPhaseMoved, CGPointMake(240, midY(1)));
    window->sendTouch(UITouchPhaseEnded, CGPointMake(240, midY(1)));
    EXPECT_EQ(table->indexPathForDeleteConfirmation(), row(1)) << "it stays once offered";
    auto button =
        UITableViewCellTable::deleteConfirmationButton(*table->cellForRowAtIndexPath(row(1)));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->frame().maxX(), 320) << "at the row's right edge";
    EXPECT_EQ(button->frame().size.height, 44);
    EXPECT_TRUE(names->selected.empty());
}

// What the finger touches while Delete shows on row 2: only Delete itself acts.
struct TouchCase {
    // Used as the suffix of the test name and by PrintTo.
    const char* label;
    // Horizontal point tapped. 285 falls on a row's tag-7 button, which spans 260 to 310, while 5
    // and 100 fall on the plain area of a row.
    CGFloat x;
    int row;
};

// Lets gtest print a case by its label instead of as raw bytes.
void PrintTo(const TouchCase& c, std::ostream* os) {
    *os << c.label;
}

class TableEditingTouchTest : public TableEditingTest,
                              public testing::WithParamInterface<TouchCase> {};

TEST_P(TableEditingTouchTest, ATapElsewhereOnlyClosesTheConfirmation) {
    const TouchCase& c = GetParam();
    swipe(2);
    ASSERT_EQ(table->indexPathForDeleteConfirmation(), row(2));
    // Whatever the target, this first tap is used up closing the confirmation: no button tap, no
    // selection and no deletion follow from it.
    tap(CGPointMake(c.x, midY(c.row)));
    EXPECT_FALSE(table->indexPathForDeleteConfirmation());
    EXPECT_FALSE(table->cellForRowAtIndexPath(row(2))->isShowingDeleteConfirmation());
    EXPECT_FALSE(table->isEditing());
    EXPECT_TRUE(names->buttonTaps.empty());
    EXPECT_TRUE(names->selected.empty());
    EXPECT_EQ(names->names.size(), 20u);
    // The next tap acts again.
    tap(CGPointMake(c.x, midY(c.row)));
    // Exactly one act, either a button tap or a selection depending on the target, shows that
    // touches flow normally once the confirmation is closed.
    EXPECT_EQ(names->buttonTaps.size() + names->selected.size(), 1u);
}

// The name generator uses each case's label as the suffix of its instantiated test.
INSTANTIATE_TEST_SUITE_P(Targets, TableEditingTouchTest,
                         testing::Values(TouchCase{"AnotherRowsButton", 285, 5},
                                         TouchCase{"AnotherRow", 100, 5},
                                         // The open row's own button, slid left with its content.
                                         TouchCase{"TheOpenRowsButton", 200, 2},
                                         TouchCase{"TheOpenRowsLeftEdge", 5, 2}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(TableEditingTest, ATapOnDeleteCommitsThatRowAndTheRowsBelowMoveUp) {
    swipe(3);
    tap(deleteButtonCentre(3));
    EXPECT_EQ(names->names.size(), 19u);
    // Deleting row 3 shifts the later names up, so index 3 now holds r4, and the cell now at row 3
    // has been configured with it.
    EXPECT_EQ(names->names[3], "r4");
    EXPECT_FALSE(table->indexPathForDeleteConfirmation());
    EXPECT_FALSE(table->isEditing());
    EXPECT_EQ(table->cellForRowAtIndexPath(row(3))->textLabel()->text(), "r4");
    EXPECT_EQ(table->numberOfRowsInSection(0), 19);
}

TEST_F(TableEditingTest, AFingerThatLeavesDeleteBeforeLiftingCommitsNothing) {
    swipe(3);
    CGPoint on = deleteButtonCentre(3);
    // The drag starts on Delete and ends 60 pt below it, off the 44-pt row. Lifting the finger
    // there commits nothing, yet the confirmation still closes.
    drag(on, CGPointMake(on.x, on.y + 60));
    EXPECT_EQ(names->names.size(), 20u);
    EXPECT_FALSE(table->indexPathForDeleteConfirmation());
}

TEST_F(TableEditingTest, AScrollClosesTheConfirmation) {
    struct Case {
        const char* label;
        std::function<void(TableEditingTest&)> scroll;
        CGFloat offset;
    };
    const Case cases[] = {
        {"drag up",
         [](TableEditingTest& t) {
             t.drag({100, 300}, {100, 200});
         },
         100},
        {"wheel", [](TableEditingTest& t) { t.table->scrollBy(50); }, 50},
        {"in code",
         [](TableEditingTest& t) {
             t.table->setContentOffset({0, 30});
         },
         30},
    };
    for (const auto& c : cases) {
        // Each case starts unscrolled, so midY positions match and the expected offset is
        // absolute: 100 for the 100-pt upward drag, 50 for the wheel and 30 when set in code.
        table->setContentOffset(CGPointMake(0, 0));
        swipe(1);
        ASSERT_EQ(table->indexPathForDeleteConfirmation(), row(1)) << c.label;
        c.scroll(*this);
        EXPECT_FALSE(table->indexPathForDeleteConfirmation()) << c.label;
        EXPECT_FALSE(table->isEditing()) << c.label;
        EXPECT_EQ(table->contentOffset().y, c.offset) << c.label;
        // Every visible cell is checked, not only row 1, so that no other cell is left slid open.
        for (const auto& cell : table->visibleCells()) {
            EXPECT_FALSE(cell->isShowingDeleteConfirmation()) << c.label;
        }
    }
    EXPECT_TRUE(names->selected.empty());
}

TEST_F(TableEditingTest, ASwipeWhileDeleteShowsClosesItWithoutOfferingAnother) {
    swipe(1);
    // The second swipe only closes row 1's confirmation. A third swipe on row 4 is needed to offer
    // Delete there.
    swipe(4);
    EXPECT_FALSE(table->indexPathForDeleteConfirmation());
    swipe(4);
    EXPECT_EQ(table->indexPathForDeleteConfirmation(), row(4));
}

TEST_F(TableEditingTest, ClosingInCode) {
    const std::vector<std::pair<const char*, std::function<void(UITableView&)>>> ways = {
        {"setEditing NO", [](UITableView& t) { t.setEditing(false, true); }},
        {"reloadData", [](UITableView& t) { t.reloadData(); }},
    };
    for (const auto& [label, close] : ways) {
        swipe(2);
        ASSERT_TRUE(table->isEditing()) << label;
        close(*table);
        EXPECT_FALSE(table->isEditing()) << label;
        EXPECT_FALSE(table->indexPathForDeleteConfirmation()) << label;
        EXPECT_FALSE(table->cellForRowAtIndexPath(row(2))->isShowingDeleteConfirmation()) << label;
        // After either way of closing, a tap on the row's plain area at x 100 selects it.
        // selected.back is checked because each pass of the loop appends.
        tap(CGPointMake(100, midY(2)));
        EXPECT_EQ(names->selected.back(), row(2)) << label << ": the next tap selects";
    }
}

TEST_F(TableEditingTest, ADeletedRowFadesOutAndIsReusedAfterwards) {
    // The cell is captured before the deletion, because afterwards row 0 maps to a different cell.
    auto leaving = table->cellForRowAtIndexPath(row(0));
    swipe(0);
    tap(deleteButtonCentre(0));
    // Still drawn where it stood until the fade ends, behind the rows that moved up.
    EXPECT_TRUE(isSubview(leaving));
    // During the fade the cell is transparent, takes no touches and has no index path. It stays a
    // subview placed before the cell now at row 0, so it is drawn beneath that cell.
    EXPECT_EQ(leaving->alpha(), 0);
    EXPECT_FALSE(leaving->isUserInteractionEnabled());
    EXPECT_FALSE(table->indexPathForCell(leaving));
    const auto& subs = table->subviews();
    EXPECT_LT(std::find(subs.begin(), subs.end(), leaving) - subs.begin(),
              std::find(subs.begin(), subs.end(), table->cellForRowAtIndexPath(row(0))) -
                  subs.begin());
    // x 285 lands on the button of the cell on top at row 0. Recording r1 proves the touch reached
    // the row that moved up.
    tap(CGPointMake(285, midY(0)));
    EXPECT_EQ(names->buttonTaps, std::vector<std::string>{"r1"}) << "the fading row takes no tap";

    runMainQueue();
    EXPECT_FALSE(isSubview(leaving));
    auto reused = table->dequeueReusableCellWithIdentifier("Cell");
    // After the fade, the same cell comes back from the reuse queue with its alpha and interaction
    // restored.
    EXPECT_EQ(reused, leaving);
    EXPECT_EQ(reused->alpha(), 1);
    EXPECT_TRUE(reused->isUserInteractionEnabled());
}

TEST_F(TableEditingTest, ARowDeletedWithoutAnimationLeavesAtOnce) {
    names->deleteAnimation = UITableViewRowAnimationNone;
    names->names = {"a", "b", "c"}; // no further row comes into view to take the cell
    table->reloadData();
    auto leaving = table->cellForRowAtIndexPath(row(0));
    swipe(0);
    tap(deleteButtonCentre(0));
    // With no animation, the cell leaves the subviews during the tap itself, before any run loop
    // pass, and is already queued for reuse.
    EXPECT_FALSE(isSubview(leaving));
    EXPECT_EQ(table->dequeueReusableCellWithIdentifier("Cell"), leaving);
}

TEST_F(TableEditingTest, DeletingTheLastRowLeavesAnEmptyTableOutOfEditing) {
    names->names = {"only"};
    table->reloadData();
    swipe(0);
    tap(deleteButtonCentre(0));
    runMainQueue();
    EXPECT_EQ(table->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(table->visibleCells().empty());
    EXPECT_FALSE(table->isEditing());
    // On an empty table, a swipe at y 22 finds no row, so nothing is offered.
    swipe(0);
    EXPECT_FALSE(table->indexPathForDeleteConfirmation()) << "no row, nothing to offer";
}

} // namespace
