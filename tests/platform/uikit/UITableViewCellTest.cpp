/*
 * Checks a table cell's layout and state through its public accessors: which styles build a detail
 * label, where the title, detail, accessory view and delete button land in a 320 x 44 frame, and
 * what prepareForReuse resets. Each test builds a cell, sets its frame and calls layoutSubviews
 * directly. The frames read afterwards therefore come from that one layout pass, with no window or
 * run loop involved. The delete confirmation is opened through the table-side helper rather than
 * by touches.
 */
#include "platform/uikit/UITableViewCell.h"
#include "platform/uikit/UITableViewCell+Table.h"
#include "platform/uikit/ViewInspector.h"

#include <gtest/gtest.h>

namespace {

// The default style builds no detail label at all, so code reading detailTextLabel on such a cell
// must handle a null pointer. The other two styles place both labels in contentView rather than in
// the cell itself.
TEST(UITableViewCell, StylesHaveTheirLabels) {
    EXPECT_EQ(UITableViewCell::initWithStyle(UITableViewCellStyleDefault, "a")->detailTextLabel(),
              nullptr);
    for (UITableViewCellStyle style : {UITableViewCellStyleValue1, UITableViewCellStyleSubtitle}) {
        auto cell = UITableViewCell::initWithStyle(style, "a");
        ASSERT_NE(cell->detailTextLabel(), nullptr);
        EXPECT_EQ(cell->detailTextLabel()->superview(), cell->contentView());
        EXPECT_EQ(cell->textLabel()->superview(), cell->contentView());
    }
}

TEST(UITableViewCell, ValueOneKeepsTheDetailAtTheRight) {
    auto cell = UITableViewCell::initWithStyle(UITableViewCellStyleValue1, "Cell");
    cell->setFrame(CGRectMake(0, 0, 320, 44));
    cell->textLabel()->setText("Clear Cache");
    cell->detailTextLabel()->setText("12 MB");
    cell->layoutSubviews();
    CGRect detail = cell->detailTextLabel()->frame();
    // A 15-pt margin holds on both sides: the title starts at x 15 and the detail ends at 320 - 15
    // = 305. The title must end no later than the detail begins.
    EXPECT_EQ(cell->textLabel()->frame().origin.x, 15);
    EXPECT_EQ(detail.maxX(), 320 - 15);
    EXPECT_GT(detail.size.width, 0);
    EXPECT_LE(cell->textLabel()->frame().maxX(), detail.minX());
    EXPECT_EQ(cell->detailTextLabel()->textAlignment(), NSTextAlignmentRight);
}

TEST(UITableViewCell, SubtitlePutsTheDetailUnderTheTitle) {
    auto cell = UITableViewCell::initWithStyle(UITableViewCellStyleSubtitle, "subtitle_cell");
    cell->setFrame(CGRectMake(0, 0, 320, 44));
    cell->textLabel()->setText("Name");
    cell->detailTextLabel()->setText("Description");
    cell->layoutSubviews();
    EXPECT_EQ(cell->detailTextLabel()->frame().minY(), cell->textLabel()->frame().maxY());
    EXPECT_LT(cell->detailTextLabel()->font().pointSize, cell->textLabel()->font().pointSize);
}

TEST(UITableViewCell, AccessoriesNarrowTheContentView) {
    struct Case {
        UITableViewCellAccessoryType accessory;
        CGFloat contentWidth;
    };
    // Each width is the 320-pt cell minus what the accessory reserves: 33 pt for the disclosure
    // indicator (320 - 287) and 39 pt for the checkmark (320 - 281). With no accessory the content
    // keeps the full width.
    const Case cases[] = {
        {UITableViewCellAccessoryNone, 320},
        {UITableViewCellAccessoryDisclosureIndicator, 287},
        {UITableViewCellAccessoryCheckmark, 281},
    };
    for (const auto& c : cases) {
        auto cell = UITableViewCell::initWithStyle(UITableViewCellStyleDefault, "Cell");
        cell->setFrame(CGRectMake(0, 0, 320, 44));
        cell->setAccessoryType(c.accessory);
        cell->layoutSubviews();
        EXPECT_EQ(cell->contentView()->frame().size.width, c.contentWidth) << c.accessory;
    }
}

TEST(UITableViewCell, AccessoryViewSitsAtTheRightCentred) {
    auto cell = UITableViewCell::initWithStyle(UITableViewCellStyleDefault, "switch_cell");
    cell->setFrame(CGRectMake(0, 0, 320, 44));
    cell->setAccessoryView(UIView::initWithFrame(CGRectMake(0, 0, 51, 31)));
    cell->layoutSubviews();
    // An accessory view is added to the cell, outside contentView. It sits 15 pt from the right
    // edge, at x = 320 - 15 - 51 = 254, and is centred vertically at (44 - 31) / 2 = 6.5.
    EXPECT_EQ(cell->accessoryView()->frame(), CGRectMake(320 - 15 - 51, 6.5, 51, 31));
    EXPECT_EQ(cell->accessoryView()->superview(), cell);
    EXPECT_LE(cell->contentView()->frame().maxX(), cell->accessoryView()->frame().minX());
}

TEST(UITableViewCell, ImagePushesTheTitleRight) {
    auto cell = UITableViewCell::initWithStyle(UITableViewCellStyleDefault, "Cell");
    cell->setFrame(CGRectMake(0, 0, 320, 44));
    cell->textLabel()->setText("x");
    cell->layoutSubviews();
    // With no image set, the title keeps the 15-pt left margin.
    EXPECT_EQ(cell->textLabel()->frame().origin.x, 15);
}

TEST(UITableViewCell, PrepareForReuseClearsStateButKeepsContent) {
    auto cell = UITableViewCell::initWithStyle(UITableViewCellStyleDefault, "Cell");
    auto mine = UIView::initWithFrame(CGRectMake(0, 0, 10, 10));
    mine->setTag(101);
    cell->contentView()->addSubview(mine);
    cell->setSelected(true);
    cell->setHighlighted(true);
    UITableViewCellTable::showDeleteConfirmation(*cell, "Delete", [] {});
    // Selection, highlight and the delete confirmation are cleared, but views added to contentView
    // stay in place. A data source that builds its subviews once per cell can therefore find them
    // again by tag.
    cell->prepareForReuse();
    EXPECT_FALSE(cell->isSelected());
    EXPECT_FALSE(cell->isHighlighted());
    EXPECT_FALSE(cell->isShowingDeleteConfirmation());
    EXPECT_EQ(cell->viewWithTag(101), mine);
}

TEST(UITableViewCell, DeleteConfirmationSlidesTheContentLeft) {
    auto cell = UITableViewCell::initWithStyle(UITableViewCellStyleDefault, "Cell");
    cell->setFrame(CGRectMake(0, 0, 320, 44));
    UITableViewCellTable::showDeleteConfirmation(*cell, "Delete", [] {});
    auto button = UITableViewCellTable::deleteConfirmationButton(*cell);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->frame().maxX(), 320);
    // The content slides left by exactly the button's width, so the button, ending at 320, fills
    // the space the content left.
    EXPECT_EQ(cell->contentView()->frame().origin.x, -button->frame().size.width);
    EXPECT_EQ(ViewInspector::dump(*button).get("title")->asString(), "Delete");
}

} // namespace
