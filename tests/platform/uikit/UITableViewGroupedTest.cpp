/*
 * Compares grouped tables with plain ones over a single data source, Sections. Sections takes its
 * section count from rows, each section's row count from the matching entry, and optional header
 * and footer titles from two maps. tableOf gives each style its own table over the same source, so
 * any difference comes from the style alone. Lines are read per cell through the table helper and
 * titles through the header-footer view. The last two tests lay out standalone cells by calling
 * layoutSubviews directly.
 */
#include "platform/render/Canvas.h"
#include "platform/uikit/UITableView.h"
#include "platform/uikit/UITableViewCell+Table.h"
#include "platform/uikit/UITableViewHeaderFooterView.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

// The grouped look of system 7: sections closed by full-width lines, header titles in
// capitals, footers as written; and the cells a grouped settings table is made of.
namespace {

class Sections : public UITableViewDataSource, public UITableViewDelegate {
public:
    // Entry s is the row count of section s, and the vector's size is the section count.
    std::vector<int> rows;
    // A section missing from a map gets no title (nullopt).
    std::map<int, std::string> headers, footers;

    int numberOfSectionsInTableView(const std::shared_ptr<UITableView>&) override {
        return static_cast<int>(rows.size());
    }
    int numberOfRowsInSection(const std::shared_ptr<UITableView>&, int section) override {
        return rows[static_cast<size_t>(section)];
    }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tv,
                                                           const NSIndexPath&) override {
        auto cell = tv->dequeueReusableCellWithIdentifier("Cell");
        // Every row uses a Value1 cell and sets no text, since these tests check only the lines
        // and the header views.
        return cell ? cell : UITableViewCell::initWithStyle(UITableViewCellStyleValue1, "Cell");
    }
    std::optional<std::string> titleForHeaderInSection(const std::shared_ptr<UITableView>&,
                                                       int section) override {
        auto it = headers.find(section);
        return it == headers.end() ? std::nullopt : std::optional(it->second);
    }
    std::optional<std::string> titleForFooterInSection(const std::shared_ptr<UITableView>&,
                                                       int section) override {
        auto it = footers.find(section);
        return it == footers.end() ? std::nullopt : std::optional(it->second);
    }
};

std::shared_ptr<UITableView> tableOf(UITableViewStyle style,
                                     const std::shared_ptr<Sections>& sections) {
    // The table is 1000 pt tall, so every row of these small tables is on screen and
    // cellForRowAtIndexPath returns a cell for it.
    auto table = UITableView::initWithFrame(CGRectMake(0, 0, 320, 1000), style);
    table->setDataSource(sections);
    table->setDelegate(sections);
    table->reloadData();
    return table;
}

TEST(UITableViewGrouped, SectionsAreClosedByFullWidthLines) {
    auto sections = std::make_shared<Sections>();
    sections->rows = {1, 3, 2};
    auto grouped = tableOf(UITableViewStyleGrouped, sections);
    auto plain = tableOf(UITableViewStylePlain, sections);
    for (int s = 0; s < 3; ++s) {
        for (int r = 0; r < sections->rows[static_cast<size_t>(s)]; ++r) {
            const auto ip = NSIndexPath::indexPathForRow(r, s);
            const bool last = r == sections->rows[static_cast<size_t>(s)] - 1;
            auto cell = grouped->cellForRowAtIndexPath(ip);
            ASSERT_TRUE(cell);
            // In a grouped table, every row except its section's last keeps the 15-pt inset, while
            // the last runs full width (0). Only row 0 draws a line above. A plain table keeps 15
            // everywhere and draws no top line. With rows {1, 3, 2}, row 0.0 is both first and
            // last.
            EXPECT_EQ(UITableViewCellTable::separatorInset(*cell), last ? 0 : 15) << s << "." << r;
            EXPECT_EQ(UITableViewCellTable::hasSectionTopLine(*cell), r == 0) << s << "." << r;
            auto plainCell = plain->cellForRowAtIndexPath(ip);
            ASSERT_TRUE(plainCell);
            EXPECT_EQ(UITableViewCellTable::separatorInset(*plainCell), 15);
            EXPECT_FALSE(UITableViewCellTable::hasSectionTopLine(*plainCell));
        }
    }
}

TEST(UITableViewGrouped, AReusedCellTakesTheLinesOfItsNewRow) {
    auto sections = std::make_shared<Sections>();
    sections->rows = {3};
    auto table = tableOf(UITableViewStyleGrouped, sections);
    // The middle row's cell, with no line above and an inset one below, is handed out again.
    sections->rows = {1, 1};
    table->reloadData();
    for (int s : {0, 1}) {
        auto cell = table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, s));
        ASSERT_TRUE(cell);
        EXPECT_EQ(UITableViewCellTable::separatorInset(*cell), 0);
        EXPECT_TRUE(UITableViewCellTable::hasSectionTopLine(*cell));
    }
}

TEST(UITableViewGrouped, HeaderTitlesShowInCapitalsFootersAsWritten) {
    auto sections = std::make_shared<Sections>();
    sections->rows = {2, 2};
    sections->headers = {{0, "Setting"}, {1, "帮助 Help"}};
    sections->footers = {{0, "Prefetch saves time."}};
    struct Case {
        UITableViewStyle style;
        const char* header0;
        const char* header1;
    };
    // Only the grouped style capitalises headers, and non-Latin characters pass through unchanged.
    // Footers keep their case in both styles.
    for (const Case& c : {Case{UITableViewStyleGrouped, "SETTING", "帮助 HELP"},
                          Case{UITableViewStylePlain, "Setting", "帮助 Help"}}) {
        auto table = tableOf(c.style, sections);
        auto h0 =
            std::dynamic_pointer_cast<UITableViewHeaderFooterView>(table->headerViewForSection(0));
        auto h1 =
            std::dynamic_pointer_cast<UITableViewHeaderFooterView>(table->headerViewForSection(1));
        auto f0 =
            std::dynamic_pointer_cast<UITableViewHeaderFooterView>(table->footerViewForSection(0));
        ASSERT_TRUE(h0 && h1 && f0);
        EXPECT_EQ(h0->displayedTitle(), c.header0);
        EXPECT_EQ(h1->displayedTitle(), c.header1);
        EXPECT_EQ(f0->displayedTitle(), "Prefetch saves time.");
        // title() and describe keep the source's text, so the capitals are a display-only change.
        // describe adds exactly one member.
        EXPECT_EQ(h0->title(), "Setting") << "the data source's title stays as given";
        Json::Members described;
        h0->describe(described);
        ASSERT_EQ(described.size(), 1u);
        EXPECT_EQ(described[0].second.asString(), "Setting");
    }
}

TEST(UITableViewGrouped, AGroupedFooterTitleMakesRoomBelowItsSection) {
    auto sections = std::make_shared<Sections>();
    sections->rows = {2, 2};
    sections->footers = {{0, "Prefetch saves time."}};
    auto table = tableOf(UITableViewStyleGrouped, sections);
    // Only a section with a footer title gets footer height, 30 pt here, and the next section's
    // header starts where that footer ends.
    EXPECT_EQ(table->rectForFooterInSection(0).size.height, 30);
    EXPECT_EQ(table->rectForFooterInSection(1).size.height, 0);
    EXPECT_EQ(table->rectForHeaderInSection(1).origin.y, table->rectForFooterInSection(0).maxY());
}

// Opaque solid squares with no scale set. The frames below show a 29-pixel image laid out 29 pt
// wide.
std::shared_ptr<UIImage> square(int side) {
    auto bitmap = std::make_shared<render::Bitmap>();
    bitmap->width = bitmap->height = side;
    bitmap->argb.assign(static_cast<size_t>(side * side), 0xFF336699u);
    return UIImage::imageWithBitmap(bitmap);
}

TEST(UITableViewGrouped, ASubtitleCellWithItsImage) {
    auto cell = UITableViewCell::initWithStyle(UITableViewCellStyleSubtitle, "subtitle_cell");
    cell->setFrame(CGRectMake(0, 0, 320, 44));
    cell->setAccessoryType(UITableViewCellAccessoryDisclosureIndicator);
    cell->textLabel()->setText("Chimora Pro");
    cell->detailTextLabel()->setText("More tones, no ads");
    cell->imageView()->setImage(square(29));
    cell->layoutSubviews();
    // The image is centred vertically at (44 - 29) / 2 = 7.5. Both labels start at 15 + 29 + 15 =
    // 59.
    EXPECT_EQ(cell->imageView()->frame(), CGRectMake(15, 7.5, 29, 29));
    EXPECT_EQ(cell->textLabel()->frame().minX(), 59);
    EXPECT_EQ(cell->detailTextLabel()->frame().minX(), 59);
    EXPECT_LE(cell->textLabel()->frame().maxX(), cell->contentView()->frame().maxX());
    EXPECT_GE(cell->textLabel()->frame().minY(), 0);
    EXPECT_LE(cell->detailTextLabel()->frame().maxY(), 44);

    // An image taller than the row is scaled down to the row's height.
    cell->imageView()->setImage(square(57));
    cell->layoutSubviews();
    // 57 exceeds the row's height, so the image is shrunk to 44 x 44 and sits at y 0.
    EXPECT_EQ(cell->imageView()->frame(), CGRectMake(15, 0, 44, 44));
}

TEST(UITableViewGrouped, AValueOneCellWithItsDetailCleared) {
    auto cell = UITableViewCell::initWithStyle(UITableViewCellStyleValue1, "Cell");
    cell->setFrame(CGRectMake(0, 0, 320, 44));
    cell->setAccessoryType(UITableViewCellAccessoryDisclosureIndicator);
    cell->textLabel()->setText("Clear Cache");
    cell->detailTextLabel()->setText("old");
    cell->detailTextLabel()->clearText();
    cell->layoutSubviews();
    EXPECT_FALSE(cell->detailTextLabel()->hasText());
    // An emptied detail label takes no room. The title runs from x 15 with width 320 - 33 - 30 =
    // 257, ending at 272 = 320 - 33 - 15, across the full 44-pt height.
    EXPECT_EQ(cell->textLabel()->frame(), CGRectMake(15, 0, 320 - 33 - 30, 44))
        << "the title takes the whole row up to the indicator";
}

} // namespace
