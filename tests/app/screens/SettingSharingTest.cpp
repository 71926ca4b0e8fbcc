/*
 * Opens the settings screen's share row, at section 2 and row 1, through the fixture's tapRow and
 * sheet helpers, and checks the action sheet it shows. It also checks what the screen's
 * clickedButtonAtIndex then leaves in the test device's post, URL and log records. Tests that
 * never call launch use the screen the fixture already provides. The ordering test relaunches once
 * per case, so each language list meets a fresh screen.
 */
#include "platform/kits/UsageReport.h"
#include "tests/app/screens/SettingScreen.h"

// Sharing the application: the platforms in the order of the first preferred language, the
// sheet over the root tab bar, and the post of the chosen one.
namespace {

using testsupport::TestDevice;

// Reads every button title in index order, 0 to numberOfButtons() - 1, so the cancel button,
// asserted to be last, ends the list.
std::vector<std::string> titles(const std::shared_ptr<UIActionSheet>& sheet) {
    std::vector<std::string> out;
    for (int i = 0; i < sheet->numberOfButtons(); ++i) {
        out.push_back(sheet->buttonTitleAtIndex(i));
    }
    return out;
}

// One launch: the preferred languages in order and the full title list expected from the sheet,
// with Cancel last.
struct OrderCase {
    std::vector<std::string> languages;
    std::vector<std::string> sheet;
};

TEST_F(SettingScreenTest, TheSharingListFollowsTheFirstPreferredLanguage) {
    const std::vector<std::string> hans = {"Sina Weibo", "Tencent Weibo", "Renren", "Douban",
                                           "Facebook",   "Twitter",       "Cancel"};
    const std::vector<std::string> others = {"Facebook", "Twitter", "Sina Weibo", "Tencent Weibo",
                                             "Renren",   "Douban",  "Cancel"};
    // Only an exact "zh-Hans" in first place gives the Chinese-first order. "zh-Hant", the
    // regional "zh-Hans-CN" and "zh-Hans" in second place all get the other order.
    const OrderCase cases[] = {
        {{"zh-Hans"}, hans},         {{"en"}, others},
        {{"zh-Hant"}, others},       {{"zh-Hans-CN"}, others},
        {{"en", "zh-Hans"}, others},
    };
    for (const auto& c : cases) {
        platform::DeviceSettings settings;
        settings.preferredLanguages = c.languages;
        launch({.device = {.settings = settings}});
        tapRow(2, 1);
        auto shown = sheet();
        // The first language names the failing case; an ASSERT here ends the whole loop, not just
        // this case.
        ASSERT_TRUE(shown) << c.languages[0];
        EXPECT_TRUE(shown->isVisible());
        EXPECT_EQ(shown->tag(), 1012);
        EXPECT_EQ(shown->title(), "");
        EXPECT_EQ(shown->destructiveButtonIndex(), -1);
        EXPECT_EQ(shown->cancelButtonIndex(), shown->numberOfButtons() - 1);
        // Chinese tables translate "Cancel"; the platform names are the kit's own.
        auto got = titles(shown);
        ASSERT_EQ(got.size(), c.sheet.size()) << c.languages[0];
        // Compares every title but the last, since the localized Cancel differs between language
        // tables.
        EXPECT_EQ(std::vector<std::string>(got.begin(), got.end() - 1),
                  std::vector<std::string>(c.sheet.begin(), c.sheet.end() - 1))
            << c.languages[0];
        // The Cancel text is pinned only for English.
        if (c.languages[0] == "en") {
            EXPECT_EQ(got.back(), "Cancel");
        }
        // The screen's platform list, called by its name as spelled, must hold six entries. Its
        // first identifier follows the same language rule as the sheet.
        auto ids = screen->getSNSPaltformArray();
        ASSERT_EQ(ids.size(), 6u);
        EXPECT_EQ(ids[0].identifier, c.languages[0] == "zh-Hans" ? "sina" : "facebook");
    }
}

TEST_F(SettingScreenTest, TheSheetStandsOverTheTabBar) {
    tapRow(2, 1);
    auto shown = sheet();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->superview(), window);
    // The sheet fills the window's bounds as a direct subview of the window, above the tab bar
    // controller's views.
    EXPECT_EQ(shown->frame(), window->bounds());
    // The last button, Cancel, sits where the tab bar was.
    auto cancel = shown->buttonAtIndex(shown->cancelButtonIndex());
    ASSERT_TRUE(cancel);
    const CGRect onScreen = cancel->convertRectToView(cancel->bounds(), nullptr);
    // Converted to window coordinates, Cancel's bottom edge must pass 568 - 49 = 519.
    EXPECT_GT(onScreen.maxY(), 568 - 49);
}

TEST_F(SettingScreenTest, CancelPostsNothing) {
    tapRow(2, 1);
    auto shown = sheet();
    ASSERT_TRUE(shown);
    tapView(shown->buttonAtIndex(shown->cancelButtonIndex()));
    // Tapping Cancel dismisses the sheet and opens no URL.
    EXPECT_FALSE(sheet()) << "the sheet has gone";
    EXPECT_TRUE(dev->device().posts().empty());
    EXPECT_TRUE(dev->device().urls().empty());
}

TEST_F(SettingScreenTest, AChoicePostsTheSharingTextWithTheImage) {
    tapRow(2, 1);
    auto shown = sheet();
    ASSERT_TRUE(shown);
    // In the English order (Facebook, Twitter, ...), index 1 is Twitter.
    tapView(shown->buttonAtIndex(1)); // Twitter, in English
    const auto posts = dev->device().posts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].platform, "twitter");
    EXPECT_EQ(posts[0].text, "I am using Chimora to personalize the ringtones of my WeChat. You "
                             "should also try it.");
    EXPECT_EQ(posts[0].image, "wt57");
    EXPECT_FALSE(sheet());
    const auto log = dev->device().logLines();
    ASSERT_FALSE(log.empty());
    // The last log line must name the chosen platform.
    EXPECT_NE(log.back().find("twitter"), std::string::npos) << log.back();
}

TEST_F(SettingScreenTest, TheSharingTextComesFromTheOnlineConfiguration) {
    platform::DeviceSettings settings;
    settings.preferredLanguages = {"zh-Hans"};
    // Both texts are in the kept configuration; with "zh-Hans" first, index 0 is Sina Weibo and
    // the Hans text is posted.
    launch({.device = {.settings = settings},
            .keptConfig = R"({"UPID_SHARE_TEXT_HANS": "来试试", "UPID_SHARE_TEXT_EN": "Try it"})"});
    tapRow(2, 1);
    auto shown = sheet();
    ASSERT_TRUE(shown);
    tapView(shown->buttonAtIndex(0));
    const auto posts = dev->device().posts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].platform, "sina");
    EXPECT_EQ(posts[0].text, "来试试");
}

TEST_F(SettingScreenTest, OtherSheetsAndIndexesPostNothing) {
    // A sheet the screen never showed goes to the same handler at a valid index and must post
    // nothing.
    auto other =
        UIActionSheet::initWithTitle("", {}, std::string("Cancel"), std::nullopt, {"Facebook"});
    screen->clickedButtonAtIndex(other, 0);
    tapRow(2, 1);
    auto shown = sheet();
    ASSERT_TRUE(shown);
    // Out-of-range indexes (-1, one past the end, 99) and the cancel index on the real sheet all
    // post nothing either.
    for (int index : {-1, shown->numberOfButtons() - 1, shown->numberOfButtons(), 99}) {
        screen->clickedButtonAtIndex(shown, index);
    }
    EXPECT_TRUE(dev->device().posts().empty());
}

} // namespace
