/*
 * Checks a table view's behaviour through a recording data source and delegate, `Rows`, which
 * answers from its own fields and logs every question and notification the table sends.
 * `TableTest` puts a 320×440 table inside a taller window and wires it to one shared `Rows`. Each
 * test sets `Rows` fields before reloading, then changes the table by reloading, setting offsets,
 * deleting rows or sending touches to the window. It then compares the logged calls and the
 * table's reported rects, cells and index paths with worked-out values. `load` clears the request
 * and display logs after the first reload, so later expectations see only what happens after it.
 */
#include "platform/uikit/UITableView.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UITableViewCell+Table.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Readable index paths in failure messages.
void PrintTo(const NSIndexPath& p, std::ostream* os) {
    *os << "[" << p.section() << "," << p.row() << "]";
}

namespace {

using Paths = std::vector<NSIndexPath>;

// The section defaults to 0, so `row(3)` is section 0, row 3; row comes before section, as in
// `indexPathForRow`.
NSIndexPath row(int r, int s = 0) {
    return NSIndexPath::indexPathForRow(r, s);
}

// A data source and delegate that records what the table asks and tells.
class Rows : public UITableViewDataSource, public UITableViewDelegate {
public:
    // One entry per section: its size answers the section count and each entry answers that
    // section's row count. The default is one section of 100 rows, far more than the ten that fit
    // in view.
    std::vector<int> rowsPerSection{100};
    std::map<int, std::string> headerTitles;
    // When set, nonempty sections get this height and empty sections get 0.
    std::optional<CGFloat> headerHeight; // absent: automatic
    bool headerViews = false;
    bool editable = false;
    bool buttonInCells = false;

    int sectionQuestions = 0;
    // Section indices in the order the table asked for their row counts.
    std::vector<int> rowQuestions;
    // `cellRequests` logs each `cellForRowAtIndexPath` call, `displayed` each will-display notice
    // and `selected` each selection, all in call order.
    Paths cellRequests, displayed, selected;
    std::vector<std::pair<int, NSIndexPath>> commits;
    // Counts only cells built because dequeue returned none, so it measures how well cells are
    // reused.
    int cellsMade = 0;
    // Logged before the `headerViews` check, so tests can tell whether the table asked at all even
    // when no view comes back.
    std::vector<int> headerViewRequests;

    int numberOfSectionsInTableView(const std::shared_ptr<UITableView>&) override {
        ++sectionQuestions;
        return static_cast<int>(rowsPerSection.size());
    }
    int numberOfRowsInSection(const std::shared_ptr<UITableView>&, int section) override {
        rowQuestions.push_back(section);
        return rowsPerSection[static_cast<size_t>(section)];
    }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tv,
                                                           const NSIndexPath& ip) override {
        cellRequests.push_back(ip);
        // A new cell is built only when the table's reuse pool has none, so the button is added
        // once per cell and reused cells already carry it.
        auto cell = tv->dequeueReusableCellWithIdentifier("Cell");
        if (!cell) {
            ++cellsMade;
            cell = UITableViewCell::initWithStyle(UITableViewCellStyleDefault, "Cell");
            if (buttonInCells) {
                auto button = UIButton::buttonWithType(UIButtonTypeCustom);
                button->setFrame(CGRectMake(260, 5, 50, 30));
                button->setTag(104);
                cell->contentView()->addSubview(button);
            }
        }
        // Set on every request, so a reused cell shows its new row, as "section.row".
        cell->textLabel()->setText(std::to_string(ip.section()) + "." + std::to_string(ip.row()));
        return cell;
    }
    std::optional<std::string> titleForHeaderInSection(const std::shared_ptr<UITableView>&,
                                                       int section) override {
        auto it = headerTitles.find(section);
        return it == headerTitles.end() ? std::nullopt : std::optional(it->second);
    }
    bool canEditRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath&) override {
        return editable;
    }
    void commitEditingStyle(const std::shared_ptr<UITableView>& tv,
                            UITableViewCellEditingStyle style, const NSIndexPath& ip) override {
        commits.emplace_back(style, ip);
        // The count is lowered before `deleteRowsAtIndexPaths`, so the table finds the old count
        // minus one. `DeleteRowsWithDataSourceOutOfStepReloads` shows that a count out of step
        // makes the table reload instead.
        rowsPerSection[static_cast<size_t>(ip.section())] -= 1;
        tv->deleteRowsAtIndexPaths({ip}, UITableViewRowAnimationFade);
    }

    CGFloat heightForHeaderInSection(const std::shared_ptr<UITableView>&, int section) override {
        if (!headerHeight) {
            return UITableViewAutomaticDimension;
        }
        // With `rowsPerSection {0}` and a height of 20, section 0 gets 0, which is why
        // `EmptySectionHasNoHeaderView` sees no view and no request.
        return rowsPerSection[static_cast<size_t>(section)] > 0 ? *headerHeight : 0;
    }
    std::shared_ptr<UIView> viewForHeaderInSection(const std::shared_ptr<UITableView>&,
                                                   int section) override {
        headerViewRequests.push_back(section);
        if (!headerViews) {
            return nullptr;
        }
        // The label's own frame (x 10, 5 pt tall) differs from the header rect on purpose, so a
        // test can check that the table resizes it.
        auto label = UILabel::initWithFrame(CGRectMake(10, 0, 320, 5));
        label->setText("strip " + std::to_string(section));
        return label;
    }
    void willDisplayCell(const std::shared_ptr<UITableView>&,
                         const std::shared_ptr<UITableViewCell>&, const NSIndexPath& ip) override {
        displayed.push_back(ip);
    }
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                 const NSIndexPath& ip) override {
        selected.push_back(ip);
    }
};

// A 320×440 table (ten 44-pt rows in view) in a window, driven through the window's touches.
class TableTest : public testing::Test {
protected:
    void SetUp() override {
        // The window is taller than the table, so window points below y 440 fall outside the
        // table.
        window = UIWindow::initWithFrame(CGRectMake(0, 0, 320, 568));
        table = UITableView::initWithFrame(CGRectMake(0, 0, 320, 440), UITableViewStylePlain);
        rows = std::make_shared<Rows>();
        // `setDataSource` takes a `std::weak_ptr` (see `NoDataSourceMeansNoRows`), so the
        // fixture's `rows` pointer is what keeps the source alive.
        table->setDataSource(rows);
        table->setDelegate(rows);
        window->addSubview(table);
    }
    // Only the two logs are cleared; `cellsMade`, `sectionQuestions` and `rowQuestions` keep
    // counting from the first reload.
    void load() {
        table->reloadData();
        rows->cellRequests.clear();
        rows->displayed.clear();
    }
    void tap(CGPoint p) {
        // Began and ended at the same point with no move in between.
        window->sendTouch(UITouchPhaseBegan, p);
        window->sendTouch(UITouchPhaseEnded, p);
    }
    void drag(CGPoint from, CGPoint to) {
        window->sendTouch(UITouchPhaseBegan, from);
        // The move arrives in two steps, through the midpoint and then the end, before the touch
        // ends.
        CGPoint mid = CGPointMake((from.x + to.x) / 2, (from.y + to.y) / 2);
        window->sendTouch(UITouchPhaseMoved, mid);
        window->sendTouch(UITouchPhaseMoved, to);
        window->sendTouch(UITouchPhaseEnded, to);
    }
    Paths visibleRows() const { return table->indexPathsForVisibleRows(); }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UITableView> table;
    std::shared_ptr<Rows> rows;
};

// Both ends are inclusive, so `rowRange(0, 9)` is ten paths.
Paths rowRange(int first, int last, int section = 0) {
    Paths out;
    for (int r = first; r <= last; ++r) {
        out.push_back(row(r, section));
    }
    return out;
}

// --- data source questions and visible cells ---

TEST_F(TableTest, AsksSectionsAndRowsButCellsOnlyForRowsInView) {
    rows->rowsPerSection = {100, 3};
    table->reloadData();
    EXPECT_EQ(rows->sectionQuestions, 1);
    EXPECT_EQ(rows->rowQuestions, (std::vector<int>{0, 1}));
    EXPECT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->numberOfRowsInSection(0), 100);
    EXPECT_EQ(table->numberOfRowsInSection(1), 3);
    // 440 / 44 = 10 rows fill the view, so only rows 0–9 of the 103 are requested.
    EXPECT_EQ(rows->cellRequests, rowRange(0, 9));
    EXPECT_EQ(visibleRows(), rowRange(0, 9));
    // Plain style with no titles gives zero-height headers, so the content is 103 rows × 44 = 4532
    // pt.
    EXPECT_EQ(table->contentSize().height, 103 * 44);
}

TEST_F(TableTest, FirstLayoutLoadsTheTable) {
    // No explicit `reloadData`: the first layout alone asks for the cells in view.
    table->layoutIfNeeded();
    EXPECT_EQ(rows->cellRequests, rowRange(0, 9));
}

TEST_F(TableTest, NoDataSourceMeansNoRows) {
    // An empty weak pointer clears the data source.
    table->setDataSource(std::weak_ptr<UITableViewDataSource>());
    table->reloadData();
    EXPECT_EQ(table->numberOfSections(), 0);
    EXPECT_TRUE(table->visibleCells().empty());
}

TEST_F(TableTest, RowHeightsFromTheDelegateDefaultToRowHeight) {
    table->setRowHeight(65);
    table->reloadData();
    // Row 2 starts at 2 × 65 = 130.
    EXPECT_EQ(table->rectForRowAtIndexPath(row(2)), CGRectMake(0, 130, 320, 65));
    EXPECT_EQ(visibleRows(), rowRange(0, 6)); // 440 / 65 = 6.8 rows
    // A row past the end gets `CGRectZero`.
    EXPECT_EQ(table->rectForRowAtIndexPath(row(100)), CGRectZero);
}

// --- reuse and will-display while scrolling ---

TEST_F(TableTest, ACellThatScrollsOutIsHandedBackByDequeue) {
    load();
    auto first = table->cellForRowAtIndexPath(row(0));
    ASSERT_NE(first, nullptr);
    // 440 is exactly ten rows of 44, so rows 10–19 replace rows 0–9 with no overlap.
    table->setContentOffset(CGPointMake(0, 440));
    EXPECT_EQ(visibleRows(), rowRange(10, 19));
    EXPECT_EQ(rows->cellsMade, 10) << "the ten cells that left were reused";
    // The table hands out cells only for rows in view, even though the cell object still exists.
    EXPECT_EQ(table->cellForRowAtIndexPath(row(0)), nullptr);
    auto cells = table->visibleCells();
    EXPECT_NE(std::find(cells.begin(), cells.end(), first), cells.end());
    // All ten cells that left were dequeued again for rows 10–19, so the pool is now empty.
    EXPECT_EQ(table->dequeueReusableCellWithIdentifier("Cell"), nullptr);
}

TEST_F(TableTest, DequeueKeepsIdentifiersApart) {
    load();
    table->setContentOffset(CGPointMake(0, 4400)); // past the end: nothing in view
    EXPECT_TRUE(table->visibleCells().empty());
    EXPECT_EQ(table->dequeueReusableCellWithIdentifier("other"), nullptr);
    int handedOut = 0;
    // Each dequeue takes a cell out of the pool, so the loop ends once all ten cells from rows 0–9
    // are handed out.
    while (auto cell = table->dequeueReusableCellWithIdentifier("Cell")) {
        EXPECT_EQ(cell->reuseIdentifier(), "Cell");
        ++handedOut;
    }
    EXPECT_EQ(handedOut, 10);
}

TEST_F(TableTest, ReusedCellIsResetForReuse) {
    load();
    table->selectRowAtIndexPath(row(0), false, UITableViewScrollPositionNone);
    auto first = table->cellForRowAtIndexPath(row(0));
    EXPECT_TRUE(first->isSelected());
    table->setContentOffset(CGPointMake(0, 440));
    // Row 0's cell was reused for row 10 and lost its selected look.
    EXPECT_FALSE(first->isSelected()) << "row 10 is not the selected row";
    table->setContentOffset(CGPointMake(0, 0));
    // The table keeps the selection by index path, so row 0's new cell is selected again on
    // return.
    EXPECT_TRUE(table->cellForRowAtIndexPath(row(0))->isSelected());
}

TEST_F(TableTest, WillDisplayAsRowsComeIntoView) {
    struct Case {
        CGFloat offset;
        Paths newlyShown;
    };
    // The cases run in order, each starting from the previous offset. At 1 the view covers 1–441
    // and row 10 starts at 440. At 100 it covers 100–540, so rows 11 (484) and 12 (528) enter.
    // Back at 0, row 2 (88–132) never left the 100–540 range.
    const Case cases[] = {
        {1, {row(10)}},            // one point reveals the top of row 10
        {44, {}},                  // row 10 already shown; row 0 has left
        {100, {row(11), row(12)}}, // rows up to 540/44
        {0, rowRange(0, 1)},       // back up: rows 0-1 return (row 2 stayed in view)
    };
    load();
    for (const auto& c : cases) {
        rows->displayed.clear();
        table->setContentOffset(CGPointMake(0, c.offset));
        EXPECT_EQ(rows->displayed, c.newlyShown) << "offset " << c.offset;
    }
}

TEST_F(TableTest, ReloadDataAsksAgainForEveryRowInView) {
    load();
    // After shrinking to two rows the reload asks only for rows 0–1, and `cellsMade` stays 10
    // because those cells come from the pool.
    rows->rowsPerSection = {2};
    table->reloadData();
    EXPECT_EQ(rows->cellRequests, rowRange(0, 1));
    EXPECT_EQ(rows->displayed, rowRange(0, 1));
    EXPECT_EQ(rows->cellsMade, 10);
}

// --- headers ---

TEST_F(TableTest, HeaderHeightsByStyleAndTitle) {
    struct Case {
        UITableViewStyle style;
        std::optional<std::string> title;
        std::optional<CGFloat> delegateHeight;
        CGFloat expected;
    };
    const Case cases[] = {
        {UITableViewStylePlain, std::nullopt, std::nullopt, 0},
        {UITableViewStylePlain, "Title", std::nullopt, 22},
        {UITableViewStylePlain, "Title", 20.0, 20},
        {UITableViewStyleGrouped, std::nullopt, std::nullopt, 35},
        {UITableViewStyleGrouped, "Setting", std::nullopt, 55},
    };
    for (const auto& c : cases) {
        // Each case builds its own table, not placed in the window.
        auto tv = UITableView::initWithFrame(CGRectMake(0, 0, 320, 440), c.style);
        auto src = std::make_shared<Rows>();
        // Two sections so the section 1 header can be checked against the end of section 0's
        // footer.
        src->rowsPerSection = {3, 3};
        if (c.title) {
            src->headerTitles = {{0, *c.title}, {1, *c.title}};
        }
        src->headerHeight = c.delegateHeight;
        tv->setDataSource(src);
        tv->setDelegate(src);
        tv->reloadData();
        EXPECT_EQ(tv->rectForHeaderInSection(0).size.height, c.expected);
        // Row 0 sits directly under its header, so its origin equals the header height.
        EXPECT_EQ(tv->rectForRowAtIndexPath(row(0)).origin.y, c.expected);
        EXPECT_EQ(tv->rectForHeaderInSection(1).origin.y, tv->rectForFooterInSection(0).maxY());
        bool shown = tv->headerViewForSection(0) != nullptr;
        // A header view exists only with a nonzero height and either a title or a delegate height;
        // grouped with no title gets height 35 but no view.
        EXPECT_EQ(shown, c.expected > 0 && (c.title || c.delegateHeight));
    }
}

TEST_F(TableTest, HeaderViewFromDelegateFillsTheHeaderRect) {
    rows->headerViews = true;
    rows->headerHeight = 20;
    rows->rowsPerSection = {5};
    table->reloadData();
    auto header = table->headerViewForSection(0);
    ASSERT_NE(header, nullptr);
    // The label's 320×5 frame at x 10 is replaced with the full table width at the header's
    // height.
    EXPECT_EQ(header->frame(), CGRectMake(0, 0, 320, 20));
    EXPECT_EQ(header->superview(), table);
    EXPECT_EQ(table->rectForRowAtIndexPath(row(0)).origin.y, 20);
}

TEST_F(TableTest, EmptySectionHasNoHeaderView) {
    rows->headerViews = true;
    rows->headerHeight = 20;
    rows->rowsPerSection = {0};
    table->reloadData();
    EXPECT_EQ(table->headerViewForSection(0), nullptr);
    EXPECT_TRUE(rows->headerViewRequests.empty());
}

TEST_F(TableTest, PlainHeaderFloatsAtTheTopWhileItsRowsScroll) {
    rows->headerViews = true;
    rows->headerHeight = 20;
    table->reloadData();
    // At offset 300, section 0 still has rows in view, so its header is pinned at content y 300,
    // the top of the visible area.
    table->setContentOffset(CGPointMake(0, 300));
    auto header = table->headerViewForSection(0);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->frame().origin.y, 300);
}

TEST_F(TableTest, TableHeaderViewComesBeforeTheRows) {
    table->setTableHeaderView(UIView::initWithFrame(CGRectMake(0, 0, 100, 50)));
    table->reloadData();
    // The width of 100 is widened to the table's 320 and the height of 50 is kept.
    EXPECT_EQ(table->tableHeaderView()->frame(), CGRectMake(0, 0, 320, 50));
    EXPECT_EQ(table->rectForRowAtIndexPath(row(0)).origin.y, 50);
    // Removing the header moves the rows back up without another reload.
    table->setTableHeaderView(nullptr);
    EXPECT_EQ(table->rectForRowAtIndexPath(row(0)).origin.y, 0);
}

// --- deleting rows ---

TEST_F(TableTest, DeleteRowsKeepsTheOtherRowsCells) {
    rows->rowsPerSection = {5};
    load();
    std::vector<std::shared_ptr<UITableViewCell>> before;
    for (int r = 0; r < 5; ++r) {
        before.push_back(table->cellForRowAtIndexPath(row(r)));
    }
    rows->rowsPerSection = {3};
    // Old rows 0, 2 and 4 become rows 0, 1 and 2.
    table->deleteRowsAtIndexPaths({row(1), row(3)}, UITableViewRowAnimationFade);
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    EXPECT_EQ(table->cellForRowAtIndexPath(row(0)), before[0]);
    EXPECT_EQ(table->cellForRowAtIndexPath(row(1)), before[2]);
    EXPECT_EQ(table->cellForRowAtIndexPath(row(2)), before[4]);
    EXPECT_EQ(table->indexPathForCell(before[4]), row(2));
    EXPECT_EQ(table->indexPathForCell(before[1]), std::nullopt);
    // Old row 4 is now row 2, at 2 × 44 = 88.
    EXPECT_EQ(before[4]->frame().origin.y, 88);
    EXPECT_TRUE(rows->cellRequests.empty()) << "kept rows are not asked for again";
}

TEST_F(TableTest, DeleteRowsBringsFurtherRowsIntoView) {
    load();
    // This is the request count just after `load` cleared it, so it is 0.
    auto row10Before = rows->cellRequests.size();
    rows->rowsPerSection = {99};
    table->deleteRowsAtIndexPaths({row(0)}, UITableViewRowAnimationFade);
    EXPECT_EQ(row10Before, 0u);
    // After row 0 goes, old row 10 becomes row 9 at y 396, inside the view, and it is the only new
    // request.
    EXPECT_EQ(rows->cellRequests, Paths{row(9)}) << "old row 10 moved up into view";
    EXPECT_EQ(visibleRows(), rowRange(0, 9));
}

TEST_F(TableTest, DeleteRowsWithDataSourceOutOfStepReloads) {
    rows->rowsPerSection = {5};
    load();
    rows->rowsPerSection = {2}; // dropped two rows but announces one
    table->deleteRowsAtIndexPaths({row(0)}, UITableViewRowAnimationFade);
    // The table takes the data source's count of 2, not 5 − 1 = 4.
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_EQ(visibleRows(), rowRange(0, 1));
}

TEST_F(TableTest, DeleteRowsMovesTheSelection) {
    rows->rowsPerSection = {5};
    load();
    table->selectRowAtIndexPath(row(3), false, UITableViewScrollPositionNone);
    rows->rowsPerSection = {4};
    table->deleteRowsAtIndexPaths({row(0)}, UITableViewRowAnimationFade);
    // Deleting row 0 shifts the selected row from 3 to 2.
    EXPECT_EQ(table->indexPathForSelectedRow(), row(2));
    rows->rowsPerSection = {3};
    table->deleteRowsAtIndexPaths({row(2)}, UITableViewRowAnimationFade);
    // Deleting the selected row itself leaves no selection.
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
}

// --- cells and index paths ---

TEST_F(TableTest, IndexPathForCellOnlyForCellsInView) {
    rows->rowsPerSection = {30, 30};
    load();
    auto cell = table->cellForRowAtIndexPath(row(4));
    EXPECT_EQ(table->indexPathForCell(cell), row(4));
    // Section 0's 30 rows end at 30 × 44 = 1320 (plain style, no titles), so section 1 row 0 is at
    // the top.
    table->setContentOffset(CGPointMake(0, 30 * 44));
    EXPECT_EQ(table->indexPathForCell(table->cellForRowAtIndexPath(row(0, 1))), row(0, 1));
    EXPECT_EQ(table->cellForRowAtIndexPath(row(4)), nullptr);
    // A cell the table never showed has no index path.
    EXPECT_EQ(table->indexPathForCell(
                  UITableViewCell::initWithStyle(UITableViewCellStyleDefault, "Cell")),
              std::nullopt);
    EXPECT_EQ(table->indexPathForCell(nullptr), std::nullopt);
}

TEST_F(TableTest, ScrollToRowPositions) {
    struct Case {
        int row;
        UITableViewScrollPosition position;
        CGFloat offset;
    };
    // Row 50 spans 2200–2244. Middle puts its centre 2222 at half the view height: 2222 − 220 =
    // 2002. Bottom puts its bottom at the view's bottom: 2244 − 440 = 1804. Row 99's top, 4356, is
    // beyond the largest offset, 4400 − 440 = 3960.
    const Case cases[] = {
        {50, UITableViewScrollPositionTop, 2200},
        {50, UITableViewScrollPositionMiddle, 2200 + 22 - 220},
        {50, UITableViewScrollPositionBottom, 2244 - 440},
        {99, UITableViewScrollPositionTop, 4400 - 440}, // clamped to the end
        {3, UITableViewScrollPositionNone, 0},          // already in view
    };
    load();
    for (const auto& c : cases) {
        // Each case starts from the top, so the None case finds row 3 already in view.
        table->setContentOffset(CGPointMake(0, 0));
        table->scrollToRowAtIndexPath(row(c.row), c.position, false);
        EXPECT_EQ(table->contentOffset().y, c.offset) << "row " << c.row;
        EXPECT_NE(table->cellForRowAtIndexPath(row(c.row)), nullptr);
    }
}

// --- touches: selection, drags, swipe-to-delete ---

TEST_F(TableTest, TapSelectsTheRow) {
    load();
    // y 142 lies in row 3 (132–176).
    tap(CGPointMake(100, 3 * 44 + 10));
    EXPECT_EQ(rows->selected, Paths{row(3)});
    EXPECT_EQ(table->indexPathForSelectedRow(), row(3));
    EXPECT_TRUE(table->cellForRowAtIndexPath(row(3))->isSelected());
    tap(CGPointMake(100, 5 * 44 + 10));
    // Selecting row 5 clears row 3's cell.
    EXPECT_FALSE(table->cellForRowAtIndexPath(row(3))->isSelected());
    EXPECT_EQ(table->indexPathForSelectedRow(), row(5));
}

TEST_F(TableTest, TapHighlightsWhileDown) {
    load();
    window->sendTouch(UITouchPhaseBegan, CGPointMake(100, 10));
    EXPECT_TRUE(table->cellForRowAtIndexPath(row(0))->isHighlighted());
    window->sendTouch(UITouchPhaseEnded, CGPointMake(100, 10));
    EXPECT_FALSE(table->cellForRowAtIndexPath(row(0))->isHighlighted());
}

TEST_F(TableTest, TapOnScrolledTableSelectsTheRowUnderTheFinger) {
    load();
    table->setContentOffset(CGPointMake(0, 440));
    // Window y 10 plus offset 440 is content y 450, inside row 10 (440–484).
    tap(CGPointMake(100, 10));
    EXPECT_EQ(rows->selected, Paths{row(10)});
}

TEST_F(TableTest, DragScrollsByTheFingersTravelAndDoesNotSelect) {
    load();
    // The finger moves up 100 pt, so the offset grows by 100.
    drag(CGPointMake(100, 300), CGPointMake(100, 200));
    EXPECT_TRUE(rows->selected.empty());
    EXPECT_EQ(table->contentOffset().y, 100);
    EXPECT_FALSE(table->cellForRowAtIndexPath(row(6))->isHighlighted());
}

TEST_F(TableTest, DragIsClampedToTheContent) {
    struct Case {
        CGFloat startOffset;
        CGFloat fingerDy; // positive: finger moves down
        CGFloat expected;
    };
    // A finger moving down lowers the offset. From 0, +150 would give −150, clamped to 0. From
    // 3900, −200 would give 4100, clamped to 3960 (4400 − 440).
    const Case cases[] = {
        {0, 150, 0}, // nothing above the first row
        {100, 50, 50},
        {4400 - 440, -200, 3960}, // nothing below the last row
        {3900, -200, 3960},
    };
    load();
    for (const auto& c : cases) {
        table->setContentOffset(CGPointMake(0, c.startOffset));
        drag(CGPointMake(100, 220), CGPointMake(100, 220 + c.fingerDy));
        EXPECT_EQ(table->contentOffset().y, c.expected) << "from " << c.startOffset;
    }
}

TEST_F(TableTest, TapOnAButtonInARowDoesNotSelectTheRow) {
    rows->buttonInCells = true;
    load();
    // Window y 64 is y 20 inside row 1, and x 280 falls in the button's 260–310 by 5–35 frame.
    tap(CGPointMake(280, 44 + 20));
    EXPECT_TRUE(rows->selected.empty());
    tap(CGPointMake(100, 44 + 20));
    EXPECT_EQ(rows->selected, Paths{row(1)});
}

TEST_F(TableTest, SwipeLeftOffersDeleteAndItsTapCommits) {
    rows->editable = true;
    rows->rowsPerSection = {5};
    load();
    // A 100 pt leftward swipe with 2 pt of vertical drift, on row 2 (y 108).
    drag(CGPointMake(250, 2 * 44 + 20), CGPointMake(150, 2 * 44 + 22));
    EXPECT_EQ(table->contentOffset().y, 0) << "a sideways swipe does not scroll";
    auto cell = table->cellForRowAtIndexPath(row(2));
    ASSERT_TRUE(cell->isShowingDeleteConfirmation());
    EXPECT_TRUE(table->isEditing());
    EXPECT_EQ(table->indexPathForDeleteConfirmation(), row(2));
    auto button = UITableViewCellTable::deleteConfirmationButton(*cell);
    EXPECT_GT(button->frame().origin.x, 200) << "at the right of the row";
    // Converted to window points, because `tap` sends window coordinates.
    CGRect onScreen = button->convertRectToView(button->bounds(), nullptr);
    tap(CGPointMake(onScreen.midX(), onScreen.midY()));
    ASSERT_EQ(rows->commits.size(), 1u);
    EXPECT_EQ(rows->commits[0].first, UITableViewCellEditingStyleDelete);
    EXPECT_EQ(rows->commits[0].second, row(2));
    EXPECT_TRUE(rows->selected.empty());
    // `commitEditingStyle` lowered the count from 5 to 4 and deleted the row.
    EXPECT_EQ(table->numberOfRowsInSection(0), 4);
    EXPECT_FALSE(table->isEditing());
}

TEST_F(TableTest, SwipeOnARowThatCannotBeEditedOffersNothing) {
    rows->editable = false;
    load();
    // y 64 is on row 1.
    drag(CGPointMake(250, 64), CGPointMake(150, 64));
    EXPECT_FALSE(table->cellForRowAtIndexPath(row(1))->isShowingDeleteConfirmation());
    EXPECT_FALSE(table->indexPathForDeleteConfirmation());
}

TEST_F(TableTest, ShortOrRightwardSwipesOfferNothing) {
    rows->editable = true;
    load();
    drag(CGPointMake(250, 64), CGPointMake(230, 64)); // 20 pt: a drag, but too short
    drag(CGPointMake(100, 64), CGPointMake(250, 64)); // rightwards
    EXPECT_FALSE(table->indexPathForDeleteConfirmation());
}

TEST_F(TableTest, TapElsewhereClosesTheConfirmationWithoutSelecting) {
    rows->editable = true;
    load();
    drag(CGPointMake(250, 64), CGPointMake(150, 64));
    ASSERT_TRUE(table->indexPathForDeleteConfirmation());
    // The first tap only closes the confirmation; y 200 is row 4 (176–220), which the second tap
    // selects.
    tap(CGPointMake(100, 200));
    EXPECT_FALSE(table->indexPathForDeleteConfirmation());
    EXPECT_FALSE(table->cellForRowAtIndexPath(row(1))->isShowingDeleteConfirmation());
    EXPECT_TRUE(rows->selected.empty());
    EXPECT_TRUE(rows->commits.empty());
    tap(CGPointMake(100, 200));
    EXPECT_EQ(rows->selected, Paths{row(4)});
}

TEST_F(TableTest, LeavingEditingModeClosesTheConfirmation) {
    rows->editable = true;
    load();
    drag(CGPointMake(250, 64), CGPointMake(150, 64));
    ASSERT_TRUE(table->isEditing());
    // Turning editing off, animated, is what should close the open confirmation.
    table->setEditing(false, true);
    EXPECT_FALSE(table->isEditing());
    EXPECT_FALSE(table->cellForRowAtIndexPath(row(1))->isShowingDeleteConfirmation());
}

} // namespace
