/*
 * Tests the My Tones controller on a simulated device. Each test writes tone files into the tones
 * directory, brings the screen up, then drives its rows by tapping buttons, selecting rows and
 * deleting. It checks the device's files, the selection kept in user defaults, the window's alerts
 * and notices, and the sounds played. The fixture builds a fresh TestDevice per test and loads
 * StoreManager and Utility after it exists. Row helpers find views by the controller's tags, and
 * tests call appear() before reading the table because table is only set there. A parameterised
 * suite covers stored selections, and a subclass swaps in a legacy messenger through
 * deviceOptions.
 */
#include "app/screens/MyTonesController.h"

#include "app/storage/StoreManager.h"
#include "app/storage/Utility.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/NoticeOverlay.h"
#include "platform/uikit/NSStringDrawing.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UITabBarController.h"
#include "platform/uikit/UITableViewCell+Table.h"
#include "platform/uikit/UIWindow.h"
#include "service/ToneFile.h"
#include "tests/support/TestDevice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

// The My Tones screen on a device with a messenger: the rows it shows for the tones
// directory, installing, playing and deleting from them. The screen sits in the second tab of
// a tab bar controller, so that switching tabs makes it appear as it does in the app.
namespace {

using testsupport::TestDevice;
namespace fs = std::filesystem;

// Device path of the tones directory; the trailing slash lets a file name be appended directly, as
// in kTones + "a.caf".
constexpr const char* kTones = "/var/mobile/Documents/tones/";

// Takes 0–255 channels and divides each by 255 into the fraction colorWithRed expects, with alpha
// fixed at 1; for example 236 becomes about 0.925.
UIColor rgb(int r, int g, int b) {
    return UIColor::colorWithRed(r / 255.0, g / 255.0, b / 255.0, 1);
}

// Expected tint of the row button: kCurrentColor on the current row, kOtherColor on every other
// row.
const UIColor kCurrentColor = rgb(236, 83, 83);
const UIColor kOtherColor = rgb(88, 162, 48);

// Answers everything as the wrapped device does, but refuses one device path: a file there
// is listed but cannot be removed.
class RefusingHost : public platform::DeviceHost {
public:
    RefusingHost(std::shared_ptr<platform::DeviceHost> inner, std::string refused)
        : inner_(std::move(inner)), refused_(std::move(refused)) {}
    // The match is exact string equality, so the refused path must be spelled the way the
    // controller asks for it, for example kTones + "stuck.caf"; every other path and call is
    // passed to the inner host.
    std::optional<fs::path> hostPath(std::string_view devicePath) const override {
        if (devicePath == refused_) {
            return std::nullopt;
        }
        return inner_->hostPath(devicePath);
    }
    const platform::DeviceSettings& settings() const override { return inner_->settings(); }
    double now() const override { return inner_->now(); }
    int runCommand(const std::string& command) override { return inner_->runCommand(command); }
    void openURL(const std::string& url) override { inner_->openURL(url); }
    void recordLog(const std::string& line) override { inner_->recordLog(line); }
    void recordSound(platform::SoundKind kind, const std::string& source) override {
        inner_->recordSound(kind, source);
    }
    void recordPost(const std::string& platformId, const std::string& text,
                    const std::string& imageName) override {
        inner_->recordPost(platformId, text, imageName);
    }

private:
    // Shared so the wrapped device stays alive while this host is installed in its place.
    std::shared_ptr<platform::DeviceHost> inner_;
    std::string refused_;
};

class MyTonesTest : public testing::Test {
protected:
    // Virtual so a subclass can change the device before SetUp builds it; the default gives the
    // device a messenger.
    virtual TestDevice::Options deviceOptions() const { return {.messenger = true}; }

    // Order matters: the device must exist before StoreManager and Utility load. The screen then
    // goes into the second tab, so it is not shown until appear() selects index 1.
    void SetUp() override {
        dev = std::make_unique<TestDevice>(deviceOptions());
        StoreManager::load();
        Utility::load();
        // The controller reads the stored tone list when it is created, so tones added after this
        // only show once appear() makes it re-read.
        screen = MyTonesController::initWithTitle("My Tones");
        tabs = UITabBarController::init();
        tabs->setViewControllers(
            {UIViewController::init(), UINavigationController::initWithRootViewController(screen)});
        window = UIWindow::initWithFrame(CGRectMake(0, 0, 320, 568));
        window->setRootViewController(tabs);
        window->makeKeyAndVisible();
    }

    // A deleted row's fade ends on the main queue: let it end inside this test, its time
    // passed at once.
    void TearDown() override {
        RunLoop::main().advanceClock(1);
        // Runs the main loop until it is idle, with 5 as the wait limit, so that queued work
        // finishes before the fixture is destroyed.
        RunLoop::main().runUntil([] { return RunLoop::main().isIdle(); }, 5);
    }

    // A short tone of its own pitch, so that every tone's bytes differ.
    std::string addTone(const std::string& fileName, double pitch = 440) {
        // A new scratch host file per call (made-1.caf, made-2.caf, …), so that earlier tones'
        // bytes are never overwritten; the bytes are returned so tests can compare them with the
        // installed in.caf.
        const fs::path made = dev->root() / ("made-" + std::to_string(++made_) + ".caf");
        EXPECT_TRUE(chimora::service::ToneFile::writeMelody(
            made, {{pitch, 0.05}}, chimora::service::ToneFile::Wave::Sine));
        std::ifstream in(made, std::ios::binary);
        std::string bytes(std::istreambuf_iterator<char>(in), {});
        dev->writeFile(std::string(kTones) + fileName, bytes);
        return bytes;
    }

    // The screen comes into view (from the other tab when it is already shown).
    void appear() {
        // Selecting the tab that is already selected would not make the screen appear again, so
        // the test switches away first.
        if (tabs->selectedIndex() == 1) {
            tabs->setSelectedIndex(0);
        }
        tabs->setSelectedIndex(1);
        window->layoutIfNeeded();
        // table stays null until the first appear(); every row helper depends on it.
        table = screen->tableView();
    }

    // The table returns no cell for rows that are not on screen; in that case the controller's
    // data source builds one.
    std::shared_ptr<UITableViewCell> cell(int row) {
        auto shown = table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0));
        return shown ? shown
                     : screen->cellForRowAtIndexPath(table, NSIndexPath::indexPathForRow(row, 0));
    }
    std::string text(int row, int tag) {
        auto label = std::dynamic_pointer_cast<UILabel>(cell(row)->contentView()->viewWithTag(tag));
        return label ? label->text() : "<none>";
    }
    std::shared_ptr<TaggedRowButton> button(int row) {
        return std::dynamic_pointer_cast<TaggedRowButton>(
            cell(row)->contentView()->viewWithTag(MyTonesController::kButtonTag));
    }
    std::string buttonTitle(int row) {
        return button(row)->titleForState(UIControlStateNormal).value_or("<none>");
    }
    // One title per row of section 0, in row order.
    std::vector<std::string> titles() {
        std::vector<std::string> out;
        for (int r = 0; r < table->numberOfRowsInSection(0); ++r) {
            out.push_back(buttonTitle(r));
        }
        return out;
    }
    // Fires the control's action directly, with no touch and no hit testing.
    void tapButton(int row) {
        button(row)->sendActionsForControlEvents(UIControlEventTouchUpInside);
    }
    // Calls the data source's commit the way a confirmed swipe would, without showing the swipe
    // interface.
    void deleteRow(int row) {
        screen->commitEditingStyle(table, UITableViewCellEditingStyleDelete,
                                   NSIndexPath::indexPathForRow(row, 0));
    }

    std::vector<std::shared_ptr<UIAlertView>> alerts() const {
        std::vector<std::shared_ptr<UIAlertView>> out;
        // Only the window's own overlays are searched, not nested views.
        for (const auto& v : window->overlays()) {
            if (auto a = std::dynamic_pointer_cast<UIAlertView>(v)) {
                out.push_back(a);
            }
        }
        return out;
    }
    // Depth-first and parent before children, so captions come in view-tree order wherever a
    // notice is nested under the window.
    static void collectNotices(const std::shared_ptr<UIView>& v, std::vector<std::string>& out) {
        if (auto n = std::dynamic_pointer_cast<NoticeOverlay>(v)) {
            out.push_back(n->caption());
        }
        for (const auto& child : v->subviews()) {
            collectNotices(child, out);
        }
    }
    std::vector<std::string> notices() const {
        std::vector<std::string> out;
        collectNotices(window, out);
        return out;
    }
    // The tone file installed in the messenger bundle, read through the device.
    std::optional<std::string> inCaf() const {
        return dev->readFile(dev->messengerBundle() + "/in.caf");
    }
    // What user defaults hold under the selected-tone key; Utility::selectTone and the row buttons
    // write this value.
    static std::optional<std::string> recordedSelection() {
        return NSUserDefaults::standardUserDefaults()->stringForKey(
            Utility::kCurrentSelectedToneKey);
    }

    std::unique_ptr<TestDevice> dev;
    std::shared_ptr<MyTonesController> screen;
    std::shared_ptr<UITabBarController> tabs;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UITableView> table;
    // Counts scratch files so addTone's host names never repeat within a test.
    int made_ = 0;
};

// ---- The list and the empty-state header ----

TEST_F(MyTonesTest, WithoutTonesTheHeaderShowsUntilAToneArrivesFromElsewhere) {
    appear();
    EXPECT_EQ(table->numberOfRowsInSection(0), 0);
    auto header = std::dynamic_pointer_cast<UILabel>(table->tableHeaderView());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->text(), "You have no tones yet");
    // The header spans the table's full width and is 100 points high.
    EXPECT_EQ(header->frame(), CGRectMake(0, 0, table->frame().size.width, 100));
    EXPECT_EQ(header->textColor(), UIColor::lightGrayColor());
    EXPECT_EQ(header->textAlignment(), NSTextAlignmentCenter);
    EXPECT_EQ(header->backgroundColor(), std::optional(UIColor::clearColor()));

    addTone("later.caf"); // finished on another screen meanwhile
    EXPECT_EQ(table->numberOfRowsInSection(0), 0) << "only a new appearance re-reads the store";
    appear();
    EXPECT_EQ(table->numberOfRowsInSection(0), 1);
    EXPECT_FALSE(table->tableHeaderView());
    EXPECT_EQ(text(0, MyTonesController::kNameTag), "later");
}

// The list is read at creation, before any view exists, which is why isViewLoaded is still false.
TEST_F(MyTonesTest, CreatedWithItsTitleAndTheStoresList) {
    addTone("a.caf");
    auto fresh = MyTonesController::initWithTitle("Mine");
    EXPECT_EQ(fresh->title(), "Mine");
    EXPECT_EQ(fresh->mDownloadedTones(), std::vector<std::string>{"a.caf"});
    EXPECT_FALSE(fresh->isViewLoaded());
}

TEST_F(MyTonesTest, RowsAreNumberedInTheStoresOrderAndShowNamesWithoutCaf) {
    // Includes a non-ASCII name and a name with an inner dot, to show that only the final ".caf"
    // is stripped.
    for (const char* name : {"b.caf", "晚风.caf", "a.b.caf", "c.caf"}) {
        addTone(name);
    }
    // Neither file ends in ".caf", so neither becomes a row and the count stays 4.
    dev->writeFile(std::string(kTones) + "notes.txt", "not a tone");
    dev->writeFile(std::string(kTones) + "x.caf.temp", "not a tone");
    appear();
    // Rows follow the store's order, not the order the files were written, so expectations index
    // into the stored list.
    const auto stored = StoreManager::getDownloadedFileNames();
    ASSERT_EQ(screen->mDownloadedTones(), stored);
    ASSERT_EQ(table->numberOfRowsInSection(0), 4);
    for (int r = 0; r < 4; ++r) {
        const std::string& name = stored[static_cast<size_t>(r)];
        EXPECT_EQ(text(r, MyTonesController::kNumberTag), std::to_string(r + 1));
        // Drops the last four bytes, ".caf": "a.b.caf" shows as "a.b".
        EXPECT_EQ(text(r, MyTonesController::kNameTag), name.substr(0, name.size() - 4));
    }
}

TEST_F(MyTonesTest, TheRowLayoutIsFixed) {
    addTone("a.caf");
    appear();
    EXPECT_EQ(table->rowHeight(), 44);
    EXPECT_EQ(table->separatorStyle(), UITableViewCellSeparatorStyleNone);
    auto content = cell(0)->contentView();
    const std::vector<std::pair<int, CGRect>> frames = {
        {MyTonesController::kNumberTag, CGRectMake(0, 0, 40, 43)},
        {MyTonesController::kNameTag, CGRectMake(40, 0, 220, 43)},
        {MyTonesController::kButtonTag, CGRectMake(260, 9.5, 50, 25)},
    };
    for (const auto& [tag, frame] : frames) {
        auto v = content->viewWithTag(tag);
        ASSERT_TRUE(v) << tag;
        EXPECT_EQ(v->frame(), frame) << tag;
    }
    auto number =
        std::dynamic_pointer_cast<UILabel>(content->viewWithTag(MyTonesController::kNumberTag));
    EXPECT_EQ(number->textColor(), UIColor::lightGrayColor());
    EXPECT_EQ(number->textAlignment(), NSTextAlignmentCenter);
    // The grey line under the row, inset by 2 on both sides.
    auto line = content->subviews().back();
    EXPECT_EQ(line->frame(), CGRectMake(2, 43, table->frame().size.width - 4, 1));
    EXPECT_EQ(line->backgroundColor(), std::optional(rgb(222, 222, 222)));
}

TEST_F(MyTonesTest, ButtonTitlesFitTheNarrowButtonWhole) {
    addTone("a.caf");
    addTone("b.caf");
    // With a.caf selected, the two rows carry the two different titles, so both are measured.
    ASSERT_TRUE(Utility::selectTone("a.caf"));
    appear();
    for (int r = 0; r < 2; ++r) {
        auto b = button(r);
        b->layoutIfNeeded();
        auto label = b->titleLabel();
        const std::string title = buttonTitle(r);
        const CGSize box = b->bounds().size;
        // Measured the way the label draws it: in the font it fits, wrapped at spaces to the
        // button's width.
        const UIFont drawn = label->fittingFont();
        const CGSize needed =
            sizeWithFont(title, drawn, CGSizeMake(box.width - 4, 1e6), NSLineBreakByWordWrapping);
        EXPECT_LE(needed.width, box.width - 4) << title;
        EXPECT_LE(needed.height, box.height) << title;
        // The fitted font must stay bold and between 7 and 12 points.
        EXPECT_GE(drawn.pointSize, 7) << title;
        EXPECT_LE(drawn.pointSize, 12) << title;
        EXPECT_TRUE(drawn.bold) << title;
        // Whole words only: none is wider than the title's room.
        for (const char* word : {"Set", "As", "Current", "Tone?", "Selected"}) {
            if (title.find(word) != std::string::npos) {
                EXPECT_LE(sizeWithFont(word, drawn).width, label->bounds().size.width) << word;
            }
        }
    }
}

// ---- Which row is current ----

struct SelectionCase {
    const char* label;
    std::function<void()> select;
    bool twoIsCurrent;
};

class MyTonesSelectionTest : public MyTonesTest,
                             public testing::WithParamInterface<SelectionCase> {};

TEST_P(MyTonesSelectionTest, AtMostOneRowReadsCurrentSelected) {
    addTone("one.caf");
    addTone("two.caf");
    addTone("three.caf");
    // An ASSERT inside select only returns from the lambda; the test body still goes on.
    GetParam().select();
    appear();
    const auto names = screen->mDownloadedTones();
    for (int r = 0; r < 3; ++r) {
        // Row order comes from the store, so the current row is found by name rather than by
        // index.
        const bool current = names[static_cast<size_t>(r)] == "two.caf" && GetParam().twoIsCurrent;
        auto b = button(r);
        EXPECT_EQ(buttonTitle(r), current ? "Current Selected" : "Set As Current Tone?") << r;
        ASSERT_TRUE(b->tintColor());
        EXPECT_EQ(*b->tintColor(), current ? kCurrentColor : kOtherColor) << r;
    }
}

// Writes the name straight into user defaults without installing anything, so only the recorded
// name decides the current row.
void record(const std::string& name) {
    NSUserDefaults::standardUserDefaults()->setObject(name, Utility::kCurrentSelectedToneKey);
}

// "two" and "two.caf" both mark the two.caf row as current. Nothing recorded, a name not in the
// list, or a reset selection leave no current row. Each instance is named by its label.
INSTANTIATE_TEST_SUITE_P(
    Selections, MyTonesSelectionTest,
    testing::Values(SelectionCase{"Bare", [] { record("two"); }, true},
                    SelectionCase{"WithCaf", [] { record("two.caf"); }, true},
                    SelectionCase{"Installed", [] { ASSERT_TRUE(Utility::selectTone("two")); },
                                  true},
                    SelectionCase{"Unset", [] {}, false},
                    SelectionCase{"NotDownloaded", [] { record("gone.caf"); }, false},
                    SelectionCase{"ResetToDefault",
                                  [] {
                                      ASSERT_TRUE(Utility::selectTone("two"));
                                      ASSERT_TRUE(Utility::resetTone());
                                  },
                                  false}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- Installing from a row ----

TEST_F(MyTonesTest, InstallingARowFlipsBothButtonsAndOffersTheRespring) {
    addTone("old.caf", 440);
    // Different pitches give different bytes, so in.caf shows which tone was copied.
    const std::string fresh = addTone("new.caf", 660);
    ASSERT_TRUE(Utility::selectTone("old.caf"));
    appear();
    // Store order is unknown: with two rows, if old.caf is at row 1 then newRow is 1 − 1 = 0.
    const int oldRow = screen->mDownloadedTones()[0] == "old.caf" ? 0 : 1;
    const int newRow = 1 - oldRow;
    tapButton(newRow);

    EXPECT_EQ(inCaf(), fresh);
    EXPECT_EQ(recordedSelection(), "new.caf");
    EXPECT_EQ(buttonTitle(newRow), "Current Selected");
    EXPECT_EQ(buttonTitle(oldRow), "Set As Current Tone?");
    auto shown = alerts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->title(), "Notice");
    EXPECT_EQ(shown[0]->message(), "Respring your device to make the selection take effect?");
    EXPECT_TRUE(notices().empty());
}

TEST_F(MyTonesTest, TappingCurrentSelectedDoesNothing) {
    addTone("cur.caf");
    ASSERT_TRUE(Utility::selectTone("cur.caf"));
    const auto before = inCaf();
    fs::remove(dev->hostPath(std::string(kTones) + "cur.caf")); // a copy would now fail
    // Same name, other bytes: had the tap copied anything, in.caf would now differ from before.
    addTone("cur.caf", 880);
    appear();
    tapButton(0);
    EXPECT_EQ(inCaf(), before);
    EXPECT_TRUE(alerts().empty());
    EXPECT_TRUE(notices().empty());
}

TEST_F(MyTonesTest, AFailedInstallationShowsTheNoticeAndLeavesTheRows) {
    addTone("a.caf");
    addTone("b.caf");
    ASSERT_TRUE(Utility::selectTone("a.caf"));
    // Removing the messenger bundle on the host makes the next install fail.
    fs::remove_all(dev->hostPath(dev->messengerBundle()));
    // Reloaded so that Utility sees that the messenger is gone.
    Utility::load(); // the messenger is gone
    appear();
    const auto before = titles();
    // Picks the row that is not the current a.caf, so the tap attempts an install.
    const int other = screen->mDownloadedTones()[0] == "a.caf" ? 1 : 0;
    tapButton(other);
    EXPECT_EQ(titles(), before);
    EXPECT_EQ(recordedSelection(), "a.caf");
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(notices(), std::vector<std::string>{"Tone Selected Failure"});
}

TEST_F(MyTonesTest, AButtonWhoseRowIsNoLongerListedDoesNothing) {
    addTone("a.caf");
    addTone("b.caf");
    const auto before = inCaf();
    appear();
    // Taken before the delete, the button still names row 1 while only row 0 remains.
    auto stale = button(1);
    deleteRow(1);
    stale->sendActionsForControlEvents(UIControlEventTouchUpInside); // still names row 1
    auto b = button(0);
    // A missing path, a negative row and a row past the end must each be ignored, as must a null
    // sender.
    for (std::optional<NSIndexPath> path :
         {std::optional<NSIndexPath>{}, std::optional(NSIndexPath::indexPathForRow(-1, 0)),
          std::optional(NSIndexPath::indexPathForRow(5, 0))}) {
        b->setMIndexPath(path);
        screen->selectButtonClicked(b);
    }
    screen->selectButtonClicked(nullptr);
    EXPECT_TRUE(alerts().empty());
    EXPECT_TRUE(notices().empty());
    EXPECT_EQ(inCaf(), before);
    // With nothing installed, the selection stays at Utility's default.
    EXPECT_EQ(recordedSelection(), Utility::kDefaultSelection);
}

TEST_F(MyTonesTest, AfterADeletionTheRowsBelowAreRenumberedAndInstallTheirOwnTone) {
    addTone("a.caf", 300);
    addTone("b.caf", 400);
    addTone("c.caf", 500);
    appear();
    const auto names = screen->mDownloadedTones();
    // Read before the delete: after row 0 goes, this tone moves up to row 1.
    const std::string lastBytes =
        *dev->readFile(std::string(kTones) + names[2]); // the tone shown last
    deleteRow(0);
    // Numbers are recomputed after a delete: the two remaining rows read 1 and 2.
    EXPECT_EQ(text(0, MyTonesController::kNumberTag), "1");
    EXPECT_EQ(text(1, MyTonesController::kNumberTag), "2");
    // Tapping the new row 1 must install the tone now shown there, not the one row 1 held before
    // the delete.
    tapButton(1);
    EXPECT_EQ(inCaf(), lastBytes);
    EXPECT_TRUE(Utility::isCurrentSelectedTone(names[2]));
}

class MyTonesLegacyTest : public MyTonesTest {
protected:
    TestDevice::Options deviceOptions() const override {
        // A legacy messenger on system 6.1; tones install into legacyMessengerBundle instead.
        return {.legacyMessenger = true, .settings = {.systemVersion = "6.1"}};
    }
};

TEST_F(MyTonesLegacyTest, TheRowIsFoundFromTheButtonsParents) {
    addTone("a.caf", 300);
    addTone("b.caf", 400);
    appear();
    const std::string second = screen->mDownloadedTones()[1];
    auto b = button(1);
    EXPECT_FALSE(b->mIndexPath()); // never given one on this system
    tapButton(1);
    EXPECT_EQ(dev->readFile(dev->legacyMessengerBundle() + "/in.caf"),
              dev->readFile(std::string(kTones) + second));
    EXPECT_EQ(alerts().size(), 1u);
}

// ---- Playing a row ----

TEST_F(MyTonesTest, TappingARowPlaysItsFileTheCurrentOneIncluded) {
    addTone("a.caf");
    addTone("b.caf");
    ASSERT_TRUE(Utility::selectTone("a.caf"));
    appear();
    screen->didSelectRowAtIndexPath(table, NSIndexPath::indexPathForRow(0, 0));
    screen->didSelectRowAtIndexPath(table, NSIndexPath::indexPathForRow(1, 0));
    // Row 2 does not exist, so only two sounds are expected.
    screen->didSelectRowAtIndexPath(table, NSIndexPath::indexPathForRow(2, 0)); // no such row
    const auto sounds = dev->device().sounds();
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].source, std::string(kTones) + screen->mDownloadedTones()[0]);
    EXPECT_EQ(sounds[1].source, std::string(kTones) + screen->mDownloadedTones()[1]);
    // The tapped row does not stay selected.
    EXPECT_FALSE(table->indexPathForSelectedRow());
}

// ---- Deleting a row ----

TEST_F(MyTonesTest, ASwipeAndDeleteRemoveTheRowAndTheFile) {
    addTone("a.caf");
    addTone("b.caf");
    appear();
    const std::string first = screen->mDownloadedTones()[0];
    // Converted to window coordinates, because sendTouch takes points in the window.
    const CGRect rowOnScreen = cell(0)->convertRectToView(cell(0)->bounds(), nullptr);
    const CGFloat y = rowOnScreen.midY();
    // A leftward drag across the row's middle, from x 250 to 150, reveals its Delete button.
    window->sendTouch(UITouchPhaseBegan, CGPointMake(250, y));
    window->sendTouch(UITouchPhaseMoved, CGPointMake(200, y));
    window->sendTouch(UITouchPhaseEnded, CGPointMake(150, y));
    auto del = UITableViewCellTable::deleteConfirmationButton(*cell(0));
    ASSERT_TRUE(del) << "every row offers Delete";
    const CGRect onScreen = del->convertRectToView(del->bounds(), nullptr);
    window->sendTouch(UITouchPhaseBegan, CGPointMake(onScreen.midX(), onScreen.midY()));
    window->sendTouch(UITouchPhaseEnded, CGPointMake(onScreen.midX(), onScreen.midY()));

    EXPECT_EQ(screen->mDownloadedTones().size(), 1u);
    EXPECT_EQ(table->numberOfRowsInSection(0), 1);
    EXPECT_FALSE(dev->exists(std::string(kTones) + first));
    EXPECT_FALSE(table->isEditing());
    // One row remains, so no empty-state header appears.
    EXPECT_FALSE(table->tableHeaderView());
}

TEST_F(MyTonesTest, DeletingTheCurrentSelectionChangesNothingElse) {
    addTone("a.caf", 300);
    addTone("b.caf", 400);
    // Selected by its bare name "a".
    ASSERT_TRUE(Utility::selectTone("a"));
    const auto installed = inCaf();
    appear();
    const int row = screen->mDownloadedTones()[0] == "a.caf" ? 0 : 1;
    // Removes the file behind the current selection; the recorded name and the installed in.caf
    // must stay as they were.
    deleteRow(row);
    EXPECT_EQ(recordedSelection(), "a");
    EXPECT_EQ(inCaf(), installed);
    EXPECT_EQ(titles(), std::vector<std::string>{"Set As Current Tone?"});
    // Even after re-reading the store, no row reads current, because a.caf is gone.
    appear();
    EXPECT_EQ(titles(), std::vector<std::string>{"Set As Current Tone?"});
}

TEST_F(MyTonesTest, DeletingTheLastRowShowsTheHeaderAndLeavesEditing) {
    addTone("only.caf");
    appear();
    // Editing is on before the last row is deleted; the screen must turn it off.
    table->setEditing(true);
    deleteRow(0);
    EXPECT_TRUE(screen->mDownloadedTones().empty());
    EXPECT_EQ(table->numberOfRowsInSection(0), 0);
    EXPECT_FALSE(table->isEditing());
    auto header = std::dynamic_pointer_cast<UILabel>(table->tableHeaderView());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->text(), "You have no tones yet");
    EXPECT_FALSE(dev->exists(std::string(kTones) + "only.caf"));
}

TEST_F(MyTonesTest, AFailedRemovalStillDropsTheRowAndTheNextRefreshBringsItBack) {
    addTone("stuck.caf");
    addTone("free.caf");
    appear();
    const int stuck = screen->mDownloadedTones()[0] == "stuck.caf" ? 0 : 1;
    // Swapped in only for the delete, and restored right after, so later reads go through the real
    // device.
    platform::setDeviceHost(
        std::make_shared<RefusingHost>(dev->devicePtr(), std::string(kTones) + "stuck.caf"));
    deleteRow(stuck);
    platform::setDeviceHost(dev->devicePtr());
    // The row leaves the list although the file stays on the device.
    EXPECT_EQ(screen->mDownloadedTones(), std::vector<std::string>{"free.caf"});
    EXPECT_EQ(table->numberOfRowsInSection(0), 1);
    EXPECT_TRUE(dev->exists(std::string(kTones) + "stuck.caf"));
    // A fresh appearance re-reads the store, so the file that was not removed comes back as a row.
    appear();
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
}

TEST_F(MyTonesTest, OtherEditingStylesAndUnlistedRowsDeleteNothing) {
    addTone("a.caf");
    appear();
    // Only the delete style removes anything; insert, row 1 past the end and row −1 all leave the
    // tone and its file.
    screen->commitEditingStyle(table, UITableViewCellEditingStyleInsert,
                               NSIndexPath::indexPathForRow(0, 0));
    deleteRow(1);
    deleteRow(-1);
    EXPECT_EQ(screen->mDownloadedTones().size(), 1u);
    EXPECT_TRUE(dev->exists(std::string(kTones) + "a.caf"));
}

TEST_F(MyTonesTest, AppearingAgainClosesAnOpenDelete) {
    addTone("a.caf");
    appear();
    const CGRect row = cell(0)->convertRectToView(cell(0)->bounds(), nullptr);
    // The drag leaves the row's Delete confirmation open before the screen appears again.
    window->sendTouch(UITouchPhaseBegan, CGPointMake(250, row.midY()));
    window->sendTouch(UITouchPhaseMoved, CGPointMake(150, row.midY()));
    window->sendTouch(UITouchPhaseEnded, CGPointMake(150, row.midY()));
    ASSERT_TRUE(table->indexPathForDeleteConfirmation());
    appear();
    EXPECT_FALSE(table->indexPathForDeleteConfirmation());
    EXPECT_FALSE(table->isEditing());
}

} // namespace
