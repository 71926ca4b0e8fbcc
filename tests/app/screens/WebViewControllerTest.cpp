// The web page screen: its web view's frame on both systems, a spinner per appearance, a
// load per appearance, the failure text, superseded loads and a screen released mid-load.
#include "app/screens/WebViewController.h"

#include "platform/foundation/RunLoop.h"
#include "platform/uikit/UINavigationBar.h"
#include "platform/uikit/UINavigationController.h"
#include "tests/app/support/StubServer.h"
#include "tests/support/TestDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds a test device whose settings give the system version and the preferred languages. Each
// test keeps the returned device in a local for its whole body.
std::unique_ptr<testsupport::TestDevice> deviceWith(std::string version,
                                                    std::vector<std::string> languages = {"en"}) {
    platform::DeviceSettings settings;
    settings.systemVersion = std::move(version);
    settings.preferredLanguages = std::move(languages);
    return std::make_unique<testsupport::TestDevice>(
        testsupport::TestDevice::Options{.settings = settings});
}

// The screen with a view of given bounds, recording what its web view tells it.
class ProbeController : public WebViewController {
public:
    // The log is shared so entries written by the destructor stay readable after the screen is
    // gone.
    ProbeController(const NSURL& url, CGSize size, std::shared_ptr<std::vector<std::string>> log)
        : WebViewController(url), size_(size), log_(std::move(log)) {}
    ~ProbeController() override { log_->push_back("destroyed"); }

    // A fixed-size root view, so the web view's frame follows from these bounds and the system
    // rules.
    void loadView() override {
        setView(UIView::initWithFrame(CGRectMake(0, 0, size_.width, size_.height)));
    }
    // Each callback logs before forwarding, so the log's order is call order and the base class's
    // handling still runs.
    void webViewDidStartLoad(const std::shared_ptr<UIWebView>& v) override {
        log_->push_back("start");
        WebViewController::webViewDidStartLoad(v);
    }
    void webViewDidFinishLoad(const std::shared_ptr<UIWebView>& v) override {
        log_->push_back("finish");
        WebViewController::webViewDidFinishLoad(v);
    }
    void didFailLoadWithError(const std::shared_ptr<UIWebView>& v, const NetError& e) override {
        log_->push_back("fail");
        WebViewController::didFailLoadWithError(v, e);
    }

private:
    CGSize size_;
    std::shared_ptr<std::vector<std::string>> log_;
};

// Dereferences the parsed URL, so only well-formed addresses are passed in.
NSURL url(const std::string& s) {
    return *NSURL::URLWithString(s);
}

// Scans direct subviews only; a label nested deeper is not counted.
std::vector<std::shared_ptr<UILabel>> labelsIn(const std::shared_ptr<UIView>& view) {
    std::vector<std::shared_ptr<UILabel>> out;
    for (const auto& v : view->subviews()) {
        if (auto label = std::dynamic_pointer_cast<UILabel>(v)) {
            out.push_back(label);
        }
    }
    return out;
}

std::vector<std::shared_ptr<UIActivityIndicatorView>>
indicatorsIn(const std::shared_ptr<UIView>& view) {
    std::vector<std::shared_ptr<UIActivityIndicatorView>> out;
    for (const auto& v : view->subviews()) {
        if (auto i = std::dynamic_pointer_cast<UIActivityIndicatorView>(v)) {
            out.push_back(i);
        }
    }
    return out;
}

// Runs the appearance callbacks as a non-animated transition without any container.
void appear(const std::shared_ptr<UIViewController>& c) {
    c->beginAppearanceTransition(true, false);
    c->endAppearanceTransition();
}

void disappear(const std::shared_ptr<UIViewController>& c) {
    c->beginAppearanceTransition(false, false);
    c->endAppearanceTransition();
}

class WebViewControllerLoads : public testing::Test {
protected:
    void SetUp() override {
        server.on("/page.html", [](const StubRequest&) {
            return StubReply{200, "text/html", "<title>About</title><p>Hello</p>"};
        });
        // This reply is held at the server until server.release(), which keeps a load under way.
        server.on("/held.html", [](const StubRequest&) {
            return StubReply{200, "text/html", "<title>Held</title><p>Late</p>", 0};
        });
        ASSERT_TRUE(server.start());
    }

    // Every screen gets 320 by 504 bounds and the shared log.
    std::shared_ptr<ProbeController> make(const std::string& path) {
        return std::make_shared<ProbeController>(url(server.baseURL() + path), CGSizeMake(320, 504),
                                                 log);
    }
    bool waitFor(const std::string& event, size_t count = 1) {
        return RunLoop::main().runUntil(
            [&] {
                // Counts every occurrence of the event, so a second "finish" needs count 2; the
                // wait is bounded at 15 seconds.
                return static_cast<size_t>(std::count(log->begin(), log->end(), event)) >= count;
            },
            15);
    }
    bool waitForIdle() {
        return RunLoop::main().runUntil([] { return RunLoop::main().isIdle(); }, 15);
    }

    std::unique_ptr<testsupport::TestDevice> device = deviceWith("7.0");
    StubServer server;
    std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
};

} // namespace

TEST(WebViewControllerLayout, TheWebViewFrameOnEachSystem) {
    struct Case {
        const char* version;
        CGSize bounds;
        bool navigation;
        CGRect expected;
    };
    // With a bar on 7.0 the web view is 64 points shorter (568 to 504). On 6.1 it loses 44, the
    // bar's height (460 to 416). Without a bar, 8.1 loses 20 (568 to 548) and 5.1 keeps the full
    // 460.
    for (const Case& c : {Case{"7.0", {320, 568}, true, {0, 0, 320, 504}},
                          Case{"6.1", {320, 460}, true, {0, 0, 320, 416}},
                          Case{"8.1", {320, 568}, false, {0, 0, 320, 548}},
                          Case{"5.1", {320, 460}, false, {0, 0, 320, 460}}}) {
        SCOPED_TRACE(c.version);
        auto device = deviceWith(c.version);
        auto log = std::make_shared<std::vector<std::string>>();
        auto screen = std::make_shared<ProbeController>(url("http://127.0.0.1:1/"), c.bounds, log);
        std::shared_ptr<UINavigationController> nav;
        if (c.navigation) {
            nav = UINavigationController::initWithRootViewController(screen);
            ASSERT_EQ(nav->navigationBar()->frame().size.height, 44);
        }
        // Calling view() forces loadView and viewDidLoad, which build the web view.
        screen->view();
        ASSERT_TRUE(screen->mWebView());
        EXPECT_EQ(screen->mWebView()->frame(), c.expected);
        EXPECT_EQ(screen->mWebView()->superview(), screen->view());
        EXPECT_TRUE(screen->mWebView()->isOpaque());
        ASSERT_TRUE(screen->mWebView()->backgroundColor());
        EXPECT_EQ(screen->mWebView()->backgroundColor()->alpha, 0);
        EXPECT_EQ(screen->mWebView()->delegate().get(),
                  static_cast<UIWebViewDelegate*>(screen.get()));
        // Every version not starting with 5 or 6 follows the newer layout rules.
        const bool system7 = c.version[0] != '6' && c.version[0] != '5';
        EXPECT_EQ(screen->edgesForExtendedLayout(), system7 ? UIRectEdgeNone : UIRectEdgeAll);
        EXPECT_FALSE(screen->extendedLayoutIncludesOpaqueBars());
        EXPECT_FALSE(screen->modalPresentationCapturesStatusBarAppearance());
        // The size is fixed when the view is built.
        screen->view()->setFrame(CGRectMake(0, 0, 320, 300));
        EXPECT_EQ(screen->mWebView()->frame(), c.expected);
    }
}

TEST(WebViewControllerIndicator, ANewSpinnerEveryAppearanceOnlyTheNewestDriven) {
    auto device = deviceWith("7.0");
    auto log = std::make_shared<std::vector<std::string>>();
    auto screen =
        std::make_shared<ProbeController>(url("http://127.0.0.1:1/"), CGSizeMake(320, 504), log);
    screen->view();
    screen->viewWillAppear(false);
    auto first = screen->mPageLoadingIndicator();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->frame(), CGRectMake(144, 184, 32, 32)); // 32 square centred at 160, 200
    EXPECT_EQ(first->activityIndicatorViewStyle(), UIActivityIndicatorViewStyleGray);
    EXPECT_TRUE(first->isAnimating());
    EXPECT_EQ(first->superview(), screen->view());

    auto web = screen->mWebView();
    // A finished load stops and hides the first spinner.
    screen->webViewDidFinishLoad(web);
    EXPECT_FALSE(first->isAnimating());
    EXPECT_TRUE(first->isHidden());

    // Each appearance adds a new spinner and leaves the old one in the view, stopped.
    screen->viewWillAppear(false);
    auto second = screen->mPageLoadingIndicator();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_TRUE(second->isAnimating());
    EXPECT_EQ(indicatorsIn(screen->view()), (std::vector{first, second}));

    // From here on, failure, start and finish drive only the newest spinner; the first stays
    // stopped.
    screen->didFailLoadWithError(web, {NetError::Code::ConnectionFailed, 0, "refused"});
    EXPECT_FALSE(second->isAnimating());
    screen->webViewDidStartLoad(web);
    EXPECT_TRUE(second->isAnimating());
    EXPECT_FALSE(first->isAnimating());
    screen->webViewDidFinishLoad(web);
    EXPECT_FALSE(second->isAnimating());
    EXPECT_FALSE(first->isAnimating());
}

// Without viewWillAppear no spinner exists, and load reports must not create one.
TEST(WebViewControllerIndicator, WithoutAnAppearanceTheReportsTouchNoSpinner) {
    auto device = deviceWith("7.0");
    auto log = std::make_shared<std::vector<std::string>>();
    auto screen =
        std::make_shared<ProbeController>(url("http://127.0.0.1:1/"), CGSizeMake(320, 504), log);
    screen->view();
    auto web = screen->mWebView();
    screen->webViewDidStartLoad(web);
    screen->webViewDidFinishLoad(web);
    EXPECT_FALSE(screen->mPageLoadingIndicator());
    EXPECT_TRUE(indicatorsIn(screen->view()).empty());
}

TEST_F(WebViewControllerLoads, EachAppearanceLoadsTheAddressAndTheSpinnerFollowsIt) {
    auto screen = make("page.html");
    appear(screen);
    ASSERT_TRUE(screen->mWebView()->request());
    EXPECT_EQ(screen->mWebView()->request()->URL(), screen->mURL());
    // Each appearance issues a request for the screen's address with a 60-second time-out.
    EXPECT_EQ(screen->mWebView()->request()->timeoutInterval(), 60);
    EXPECT_TRUE(screen->mPageLoadingIndicator()->isAnimating());
    ASSERT_TRUE(waitFor("finish"));
    EXPECT_EQ(*log, (std::vector<std::string>{"start", "finish"}));
    EXPECT_FALSE(screen->mPageLoadingIndicator()->isAnimating());
    EXPECT_EQ(screen->mWebView()->pageTitle(), "About");
    EXPECT_EQ(server.countFor("/page.html"), 1u);

    // A second appearance loads the page again, so the server sees two requests.
    disappear(screen);
    appear(screen);
    EXPECT_TRUE(screen->mPageLoadingIndicator()->isAnimating());
    ASSERT_TRUE(waitFor("finish", 2));
    EXPECT_EQ(server.countFor("/page.html"), 2u);
    EXPECT_FALSE(screen->mPageLoadingIndicator()->isAnimating());
    // A successful load leaves no failure label in the web view.
    EXPECT_TRUE(labelsIn(screen->mWebView()).empty());
}

TEST_F(WebViewControllerLoads, AFailureStopsTheSpinnerAndShowsTheText) {
    for (const auto& language : {std::string("en"), std::string("zh-Hans")}) {
        SCOPED_TRACE(language);
        // A new device per language, made before the screen, so the failure text is chosen from
        // that device's language.
        auto localized = deviceWith("7.0", {language});
        log->clear();
        // No route is registered for this path, and the test expects the load to fail.
        auto screen = make("nowhere.html");
        appear(screen);
        ASSERT_TRUE(waitFor("fail"));
        EXPECT_FALSE(screen->mPageLoadingIndicator()->isAnimating());
        EXPECT_TRUE(screen->mPageLoadingIndicator()->isHidden());
        auto labels = labelsIn(screen->mWebView());
        ASSERT_EQ(labels.size(), 1u);
        const auto& label = labels[0];
        // The failure text sits at the top of the web view, 320 wide and 70 high, with unlimited
        // lines.
        EXPECT_EQ(label->frame(), CGRectMake(0, 0, 320, 70));
        EXPECT_EQ(label->text(), language == "en" ? "Page loading failure" : "页面加载失败");
        EXPECT_EQ(label->numberOfLines(), 0);
        EXPECT_EQ(label->textAlignment(), NSTextAlignmentCenter);
        ASSERT_TRUE(label->backgroundColor());
        EXPECT_EQ(label->backgroundColor()->alpha, 0);
        EXPECT_EQ(label->textColor(), UIColor::lightGrayColor());
    }
}

TEST_F(WebViewControllerLoads, TheFailureTextGoesWhenALaterLoadFinishes) {
    auto screen = make("page.html");
    screen->view();
    // A failure, then another: one text, not two stacked.
    screen->didFailLoadWithError(screen->mWebView(), {NetError::Code::Timeout, 0, "late"});
    screen->didFailLoadWithError(screen->mWebView(), {NetError::Code::Timeout, 0, "late"});
    // The second failure replaces or keeps the first text; the web view never holds two labels.
    EXPECT_EQ(labelsIn(screen->mWebView()).size(), 1u);

    appear(screen);
    ASSERT_TRUE(waitFor("finish"));
    // The later successful load removes the failure text.
    EXPECT_TRUE(labelsIn(screen->mWebView()).empty());
    EXPECT_EQ(screen->mWebView()->pageTitle(), "About");
}

TEST_F(WebViewControllerLoads, ASecondAppearanceSupersedesALoadStillUnderWay) {
    auto screen = make("held.html");
    appear(screen);
    ASSERT_TRUE(waitFor("start"));
    disappear(screen);
    // The second appearance cancels the held first load, which reports a failure and adds its text
    // before the new load starts.
    appear(screen);
    // The first load ends as a failure, the second one starts.
    ASSERT_TRUE(waitFor("start", 2));
    EXPECT_EQ(*log, (std::vector<std::string>{"start", "fail", "start"}));
    EXPECT_EQ(labelsIn(screen->mWebView()).size(), 1u);
    // The spinner from the second appearance keeps turning through the earlier load's failure.
    EXPECT_TRUE(screen->mPageLoadingIndicator()->isAnimating());
    server.release();
    ASSERT_TRUE(waitFor("finish"));
    ASSERT_TRUE(waitForIdle());
    EXPECT_EQ(*log, (std::vector<std::string>{"start", "fail", "start", "finish"}));
    EXPECT_FALSE(screen->mPageLoadingIndicator()->isAnimating());
    // The second load's finish removes the text left by the first one's failure.
    EXPECT_TRUE(labelsIn(screen->mWebView()).empty());
    EXPECT_EQ(screen->mWebView()->pageTitle(), "Held");
}

TEST_F(WebViewControllerLoads, AScreenReleasedWhileLoadingHearsNothingMore) {
    auto screen = make("held.html");
    appear(screen);
    ASSERT_TRUE(waitFor("start"));
    // Something else still holds the web view: it finishes its load, but tells nobody.
    std::shared_ptr<UIWebView> web = screen->mWebView();
    screen.reset();
    ASSERT_EQ(log->back(), "destroyed");
    // Destroying the screen clears the web view's delegate, so later reports reach nobody.
    EXPECT_FALSE(web->delegate());
    server.release();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !web->isLoading(); }, 15));
    ASSERT_TRUE(waitForIdle());
    // The load still completes, but neither "finish" nor "fail" is logged after "destroyed".
    EXPECT_EQ(*log, (std::vector<std::string>{"start", "destroyed"}));
    EXPECT_EQ(web->pageTitle(), "Held");
}

TEST_F(WebViewControllerLoads, APoppedScreenIsReleasedAndItsLoadStops) {
    auto root = std::make_shared<UIViewController>();
    auto nav = UINavigationController::initWithRootViewController(root);
    auto screen = make("held.html");
    std::weak_ptr<WebViewController> weak = screen;
    // After the push the navigation controller holds the only strong reference.
    nav->pushViewController(screen, false);
    screen.reset();
    appear(weak.lock());
    ASSERT_TRUE(waitFor("start"));
    nav->popViewControllerAnimated(false);
    // Popping drops that reference, so the screen is destroyed while its load is still held.
    ASSERT_TRUE(weak.expired());
    server.release();
    ASSERT_TRUE(waitForIdle());
    // Released after the pop, the held reply produces no further callbacks.
    EXPECT_EQ(*log, (std::vector<std::string>{"start", "destroyed"}));
}

TEST_F(WebViewControllerLoads, AnUnloadedViewIsBuiltAgain) {
    auto screen = make("page.html");
    screen->view();
    screen->viewWillAppear(false);
    auto web = screen->mWebView();
    ASSERT_TRUE(web);
    screen->didReceiveMemoryWarning(); // not in a window: the view goes
    EXPECT_FALSE(screen->isViewLoaded());
    // The view's unloading also drops the web view, the spinner and the delegate link.
    EXPECT_FALSE(screen->mWebView());
    EXPECT_FALSE(screen->mPageLoadingIndicator());
    EXPECT_FALSE(web->delegate());

    screen->view();
    ASSERT_TRUE(screen->mWebView());
    EXPECT_NE(screen->mWebView(), web);
    // Rebuilt with no bar on a 7.0 device, the web view is 20 points shorter than the 504-high
    // view, as in the 8.1 no-bar layout case.
    EXPECT_EQ(screen->mWebView()->frame(), CGRectMake(0, 0, 320, 484));
}
