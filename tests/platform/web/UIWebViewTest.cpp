// The web view against a loopback server: what it reports and when, what it shows, taps on
// links, scrolling, superseded loads and a view that goes away while loading.
#include "platform/uikit/UIWebView.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/UIWindow.h"
#include "platform/uikit/ViewRenderer.h"
#include "tests/platform/web/PageServer.h"
#include "tests/platform/web/RecordingCanvas.h"
#include "tests/support/TestDevice.h"
#include "tests/support/TestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Logs each delegate callback as a word in call order, along with each failure's error, so a test
// can compare the whole sequence at once.
class Recorder : public UIWebViewDelegate {
public:
    std::vector<std::string> events;
    std::vector<NetError> errors;

    void webViewDidStartLoad(const std::shared_ptr<UIWebView>& v) override {
        events.push_back("start");
        // Records whether the view already counts as loading at the moment the start is reported.
        loadingAtStart.push_back(v->isLoading());
    }
    void webViewDidFinishLoad(const std::shared_ptr<UIWebView>&) override {
        events.push_back("finish");
    }
    void didFailLoadWithError(const std::shared_ptr<UIWebView>&, const NetError& e) override {
        events.push_back("fail");
        errors.push_back(e);
    }
    // Counts finishes and failures together, so waiting for n ends waits for n loads to settle
    // either way.
    size_t ends() const {
        size_t n = 0;
        for (const auto& e : events) {
            n += e != "start";
        }
        return n;
    }
    std::vector<bool> loadingAtStart;
};

// Builds a titled page of count wrapping paragraphs, each opening with the word ParagraphN so it
// can be found once drawn.
std::string paragraphs(int count) {
    std::string html = "<html><head><title>Long</title></head><body>";
    for (int i = 0; i < count; ++i) {
        html += "<p>Paragraph" + std::to_string(i) +
                " with a few words that make the line wrap once or twice on a phone.</p>";
    }
    return html + "</body></html>";
}

class UIWebViewTest : public testing::Test {
protected:
    // Each test starts with the server up and a fresh 320×416 web view reporting to a new
    // Recorder.
    void SetUp() override {
        ASSERT_TRUE(server.start());
        web = UIWebView::initWithFrame(CGRectMake(0, 0, 320, 416));
        recorder = std::make_shared<Recorder>();
        web->setDelegate(recorder);
    }

    // The timeout is passed through, so the time-out case can shorten it to half a second.
    void load(const std::string& url, double timeout = NSURLRequest::kDefaultTimeoutInterval) {
        web->loadRequest(NSURLRequest::requestWithURL(*NSURL::URLWithString(url),
                                                      NSURLRequestUseProtocolCachePolicy, timeout));
    }
    // Spins the main run loop, which delivers the delegate calls, until enough ends have arrived;
    // gives false once the given seconds run out.
    bool waitForEnds(size_t n, double seconds = 15) {
        return RunLoop::main().runUntil([&] { return recorder->ends() >= n; }, seconds);
    }
    // Idle means the main loop has no pending work, so any late report would already have been
    // delivered.
    bool waitForIdle() {
        return RunLoop::main().runUntil([] { return RunLoop::main().isIdle(); }, 15);
    }
    RecordingCanvas drawn() {
        // Lays out first, so the drawing reflects the current frame and page.
        web->layoutIfNeeded();
        RecordingCanvas canvas;
        ViewRenderer().draw(*web, canvas);
        return canvas;
    }

    // Records the addresses handed to the system, which the link test checks.
    testsupport::TestDevice device;
    PageServer server;
    std::shared_ptr<UIWebView> web;
    std::shared_ptr<Recorder> recorder;
};

} // namespace

// A short page is looked through for its files at once, a long one on the page worker.
class UIWebViewPageSize : public UIWebViewTest, public testing::WithParamInterface<size_t> {};

// 0 gives the short page; 64 << 10 pads it with 65536 dots inside an HTML comment to make it long.
INSTANTIATE_TEST_SUITE_P(ShortAndLong, UIWebViewPageSize, testing::Values(0, 64 << 10));

TEST_P(UIWebViewPageSize, APageWithItsStyleSheetAndImageStartsThenFinishes) {
    server.set("/page.html",
               {200, "text/html",
                "<html><head><title>Hello</title><link rel='stylesheet' href='css/site.css'>"
                "</head><body><h1>Welcome</h1><img src='pic.png'><p>Text</p><!-- " +
                    std::string(GetParam(), '.') + " --></body></html>"});
    server.set("/css/site.css", {200, "text/css", "h1 { color: #ff0000 }"});
    server.set("/pic.png", {200, "image/png", PageServer::png(40, 30)});

    load(server.url("/page.html"));
    EXPECT_TRUE(web->isLoading());
    EXPECT_TRUE(recorder->events.empty()); // reports come after loadRequest returns
    ASSERT_TRUE(waitForEnds(1));
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "finish"}));
    // The start is reported with isLoading already true.
    EXPECT_EQ(recorder->loadingAtStart, std::vector<bool>{true});
    EXPECT_FALSE(web->isLoading());
    EXPECT_EQ(web->pageTitle(), "Hello");
    EXPECT_EQ(web->request()->URL().absoluteString(), server.url("/page.html"));

    RecordingCanvas c = drawn();
    const DrawnText* heading = c.find("Welcome");
    ASSERT_NE(heading, nullptr);
    // The style sheet's #ff0000 reaches the heading, as red 1 and green 0.
    EXPECT_EQ(heading->color.r, 1);
    EXPECT_EQ(heading->color.g, 0);
    ASSERT_EQ(c.images.size(), 1u);
    // With no width or height attributes, the image box takes the PNG's 40×30.
    EXPECT_EQ(c.images[0].dest.w, 40);
    EXPECT_EQ(c.images[0].dest.h, 30);
    // Waiting for idle and then counting again shows that no extra report follows the finish.
    ASSERT_TRUE(waitForIdle());
    EXPECT_EQ(recorder->events.size(), 2u);
}

TEST_F(UIWebViewTest, EveryKindOfFailureIsReportedOnce) {
    server.set("/missing.html", {404, "text/html", "<p>gone</p>"});
    server.set("/broken.html", {500, "text/html", "<p>oops</p>"});
    server.set("/notes.txt", {200, "text/plain", "<p>not a page</p>"});
    server.set("/pic.png", {200, "image/png", PageServer::png(4, 4)});
    server.set("/slow.html", {200, "text/html", "<p>late</p>", true});
    struct Case {
        std::string name;
        std::string url;
        std::vector<NetError::Code> codes; // any of these
        long status = 0;
        double timeout = 15;
    };
    // The port was bound and then closed, so connecting is refused rather than timing out.
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(PageServer::closedPort()) + "/";
    // Names under .invalid never resolve, which may fail at once or time out, so either code
    // passes. In the time-out case the server holds its reply for up to 20 seconds while the load
    // gives up after 0.5.
    const std::vector<Case> cases = {
        {"refused", refused, {NetError::Code::ConnectionFailed}},
        {"no such host",
         "http://nohost.invalid/",
         {NetError::Code::ConnectionFailed, NetError::Code::Timeout}},
        {"not found", server.url("/missing.html"), {NetError::Code::HttpStatus}, 404},
        {"server error", server.url("/broken.html"), {NetError::Code::HttpStatus}, 500},
        {"plain text", server.url("/notes.txt"), {NetError::Code::BadContentType}},
        {"a picture", server.url("/pic.png"), {NetError::Code::BadContentType}},
        {"time-out", server.url("/slow.html"), {NetError::Code::Timeout}, 0, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so every check sees only this load's reports.
        recorder->events.clear();
        recorder->errors.clear();
        load(c.url, c.timeout);
        ASSERT_TRUE(waitForEnds(1));
        // Runs the loop another 50 ms with nothing to wait for, giving a duplicate report time to
        // show up.
        RunLoop::main().runUntil([] { return false; }, 0.05); // nothing else follows
        EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "fail"}));
        ASSERT_EQ(recorder->errors.size(), 1u);
        EXPECT_NE(std::find(c.codes.begin(), c.codes.end(), recorder->errors[0].code),
                  c.codes.end())
            << recorder->errors[0].description;
        // The status is checked only in the HTTP cases, where a nonzero status was given.
        if (c.status) {
            EXPECT_EQ(recorder->errors[0].httpStatus, c.status);
        }
        EXPECT_FALSE(web->isLoading());
        // No load in this test ever succeeds, so there is never a title.
        EXPECT_EQ(web->pageTitle(), "");
    }
}

TEST_F(UIWebViewTest, ANewerLoadSupersedesOneUnderWay) {
    server.set("/slow.html", {200, "text/html", "<title>Slow</title><p>slow</p>", true});
    server.set("/fast.html", {200, "text/html", "<title>Fast</title><p>fast</p>"});
    load(server.url("/slow.html"));
    // Waits both for the start report and for the server to have received the request, so the slow
    // load is really in flight when the next one begins.
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] {
            auto r = server.requested();
            return !recorder->events.empty() &&
                   std::find(r.begin(), r.end(), "/slow.html") != r.end();
        },
        10));
    load(server.url("/fast.html"));
    ASSERT_TRUE(waitForEnds(2));
    // The cancelled load's failure is reported before the new start.
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "fail", "start", "finish"}));
    EXPECT_EQ(recorder->errors.at(0).code, NetError::Code::Cancelled);
    EXPECT_EQ(web->pageTitle(), "Fast");

    // The older reply arriving late changes nothing.
    server.release();
    // After release the slow reply can arrive; waiting for idle gives it every chance to change
    // something.
    ASSERT_TRUE(waitForIdle());
    EXPECT_EQ(recorder->events.size(), 4u);
    EXPECT_EQ(web->pageTitle(), "Fast");
}

TEST_F(UIWebViewTest, LoadingAgainReplacesThePage) {
    server.set("/a.html", {200, "text/html", "<title>A</title>"});
    server.set("/b.html", {200, "text/html", "<title>B</title>"});
    load(server.url("/a.html"));
    ASSERT_TRUE(waitForEnds(1));
    load(server.url("/b.html"));
    ASSERT_TRUE(waitForEnds(2));
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "finish", "start", "finish"}));
    EXPECT_EQ(web->pageTitle(), "B");
}

TEST_F(UIWebViewTest, AFailedLoadKeepsThePageShown) {
    server.set("/a.html", {200, "text/html", "<title>A</title><p>kept</p>"});
    load(server.url("/a.html"));
    ASSERT_TRUE(waitForEnds(1));
    // /nowhere.html was never set, so the server answers 404.
    load(server.url("/nowhere.html"));
    ASSERT_TRUE(waitForEnds(2));
    EXPECT_EQ(recorder->events.back(), "fail");
    EXPECT_EQ(web->pageTitle(), "A");
    // The earlier page is still what gets drawn.
    EXPECT_NE(drawn().find("kept"), nullptr);
}

TEST_F(UIWebViewTest, AViewGoneWhileLoadingReportsNothingMore) {
    server.set("/slow.html", {200, "text/html", "<p>late</p>", true});
    load(server.url("/slow.html"));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !recorder->events.empty(); }, 10));
    // Drops the test's reference while the reply is held, then releases it, so the answer arrives
    // after the view is gone.
    web.reset();
    server.release();
    ASSERT_TRUE(waitForIdle());
    EXPECT_EQ(recorder->events, std::vector<std::string>{"start"});
}

TEST_F(UIWebViewTest, AMissingImageDoesNotFailThePage) {
    // gone.png is not served and bad.png is not a picture; the first image declares 60×50 and the
    // second declares no size.
    server.set("/page.html", {200, "text/html",
                              "<body style='margin:0'><img src='gone.png' width='60' "
                              "height='50'><img src='bad.png'><p>After</p></body>"});
    server.set("/bad.png", {200, "image/png", "not really a picture"});
    load(server.url("/page.html"));
    ASSERT_TRUE(waitForEnds(1));
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "finish"}));
    RecordingCanvas c = drawn();
    // Neither image is drawn.
    EXPECT_TRUE(c.images.empty());
    ASSERT_NE(c.find("After"), nullptr);
    // The declared 60×50 box still holds its place, so the paragraph starts at 50 or lower.
    EXPECT_GE(c.find("After")->rect.y, 50);
}

// A PNG's header gives its size before it is decoded; one that then fails to decode takes
// its size back, whether it fails before the page is shown or after.
TEST_F(UIWebViewTest, APictureWithAGoodHeaderThatFailsToDecodeLeavesNoBox) {
    // 300 high, so a box wrongly kept would push the text far down.
    std::string damaged = PageServer::png(40, 300);
    const size_t data = damaged.find("IDAT");
    ASSERT_NE(data, std::string::npos);
    // Six bytes past the start of the chunk type falls inside the IDAT data, so the header still
    // gives a size but decoding fails.
    damaged[data + 6] = static_cast<char>(damaged[data + 6] ^ 0x5a); // its check fails
    server.set("/page.html", {200, "text/html",
                              "<html><head><title>Damaged</title></head><body style='margin:0'>"
                              "<img src='early.png'><img src='late.png'><p>After</p></body>"
                              "</html>"});
    server.set("/early.png", {200, "image/png", damaged});
    PageServer::Reply late{200, "image/png", damaged};
    late.held = true;
    server.set("/late.png", late);
    load(server.url("/page.html"));
    // Waits until the page is shown while late.png is still held, so that picture can only fail
    // afterwards.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return web->pageTitle() == "Damaged"; }, 15));
    server.release();
    ASSERT_TRUE(waitForEnds(1));
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "finish"}));
    RecordingCanvas c = drawn();
    EXPECT_TRUE(c.images.empty());
    ASSERT_NE(c.find("After"), nullptr);
    // A leftover 300-high box would put the paragraph below 300.
    EXPECT_LT(c.find("After")->rect.y, 100);
    // The page is no taller than the 416-point view, so nothing of the 300 remains to scroll.
    EXPECT_LT(web->pageHeight(), 416 + 1);
}

TEST_F(UIWebViewTest, PageImagesMayBeJpeg) {
    server.set("/page.html", {200, "text/html",
                              "<body style='margin:0'><img src='photo.jpg'><img src='cut.jpg'>"
                              "<p>After</p></body>"});
    const std::string photo = testsupport::jpegBytes(testsupport::solidBitmap(24, 16, 0xFF3366CC));
    server.set("/photo.jpg", {200, "image/jpeg", photo});
    // Half of the JPEG's bytes, making a truncated file.
    server.set("/cut.jpg", {200, "image/jpeg", photo.substr(0, photo.size() / 2)});
    load(server.url("/page.html"));
    ASSERT_TRUE(waitForEnds(1));
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "finish"}));
    RecordingCanvas c = drawn();
    ASSERT_EQ(c.images.size(), 1u) << "the one cut short is left out";
    EXPECT_EQ(c.images[0].width, 24);
    // Drawn at its natural 24×16, since no size is declared.
    EXPECT_EQ(c.images[0].dest.w, 24);
    EXPECT_EQ(c.images[0].dest.h, 16);
}

TEST_F(UIWebViewTest, ATappedLinkLoadsItsTargetInTheSameView) {
    server.set("/index.html",
               {200, "text/html",
                "<title>Index</title><body style='margin:0'>" + paragraphs(6) +
                    "<p style='margin:0'><a href='sub/next.html'>Next page</a> and plain "
                    "words</p>" +
                    paragraphs(30) + "</body>"});
    server.set("/sub/next.html", {200, "text/html", "<title>Next</title><p>Arrived</p>"});
    // Below a bar, and scrolled: a tap is found on the page wherever the page is.
    auto window = UIWindow::initWithFrame(CGRectMake(0, 0, 320, 480));
    // The view sits 64 points down in a 320×480 window, below where a bar would be.
    web->setFrame(CGRectMake(0, 64, 320, 416));
    window->addSubview(web);
    load(server.url("/index.html"));
    ASSERT_TRUE(waitForEnds(1));
    // Scrolled 100 points, so page and window coordinates differ by both the frame offset and the
    // scroll.
    web->scrollView()->scrollBy(100);
    RecordingCanvas c = drawn(); // in window coordinates
    const DrawnText* link = c.find("Next");
    const DrawnText* plain = c.find("plain");
    ASSERT_NE(link, nullptr);
    ASSERT_NE(plain, nullptr);
    // The link must be drawn below the view's top edge.
    ASSERT_GT(link->rect.y, 64);
    // 2 points in and 8 points down lands inside each word's rect.
    const CGPoint onLink = CGPointMake(link->rect.x + 2, link->rect.y + 8);
    const CGPoint onPlain = CGPointMake(plain->rect.x + 2, plain->rect.y + 8);

    // Plain words, and a drag that starts on the link, load nothing.
    window->sendTouch(UITouchPhaseBegan, onPlain);
    window->sendTouch(UITouchPhaseEnded, onPlain);
    window->sendTouch(UITouchPhaseBegan, onLink);
    // Moving 60 points before lifting makes this a drag, not a tap.
    window->sendTouch(UITouchPhaseMoved, CGPointMake(onLink.x, onLink.y + 60));
    window->sendTouch(UITouchPhaseEnded, CGPointMake(onLink.x, onLink.y + 60));
    RunLoop::main().runUntil([] { return false; }, 0.05);
    // Still only the first load's start and finish.
    EXPECT_EQ(recorder->events.size(), 2u);
    // The drag may have scrolled the page; setting the offset back to 100 keeps onLink over the
    // link.
    web->scrollView()->setContentOffset(CGPointMake(0, 100));

    window->sendTouch(UITouchPhaseBegan, onLink);
    window->sendTouch(UITouchPhaseEnded, onLink);
    ASSERT_TRUE(waitForEnds(2));
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "finish", "start", "finish"}));
    // The relative href resolves against /index.html to /sub/next.html.
    EXPECT_EQ(web->request()->URL().absoluteString(), server.url("/sub/next.html"));
    EXPECT_EQ(web->pageTitle(), "Next");
    EXPECT_EQ(web->scrollView()->contentOffset().y, 0); // a new page shows from its top
    EXPECT_NE(drawn().find("Arrived"), nullptr);
}

TEST_F(UIWebViewTest, OtherLinksLoadNothingHere) {
    // A place on the page already shown stays put; an address the web view cannot show
    // goes to the system.
    server.set("/index.html", {200, "text/html",
                               "<body style='margin:0'><p style='margin:0'><a href='#end'>End</a>"
                               "</p><p style='margin:0'><a href='cydia://package/x'>Get</a>"});
    auto window = UIWindow::initWithFrame(CGRectMake(0, 0, 320, 480));
    window->addSubview(web);
    load(server.url("/index.html"));
    ASSERT_TRUE(waitForEnds(1));
    RecordingCanvas c = drawn();
    // Each word is tapped in turn; neither the fragment link nor the foreign-scheme link may start
    // a second load.
    for (const char* word : {"End", "Get"}) {
        const DrawnText* t = c.find(word);
        ASSERT_NE(t, nullptr) << word;
        window->sendTouch(UITouchPhaseBegan, CGPointMake(t->rect.x + 3, t->rect.y + 8));
        window->sendTouch(UITouchPhaseEnded, CGPointMake(t->rect.x + 3, t->rect.y + 8));
    }
    RunLoop::main().runUntil([] { return false; }, 0.05);
    EXPECT_EQ(recorder->events.size(), 2u);
    // Only the foreign-scheme address reaches the device's list.
    EXPECT_EQ(device.device().urls(), std::vector<std::string>{"cydia://package/x"});
}

// The colour of one device pixel, 0xAARRGGBB premultiplied.
uint32_t pixelAt(render::Canvas& canvas, int x, int y) {
    // Reads 4 bytes at row y times stride plus x times 4, in the machine's byte order; x and y are
    // device pixels.
    int width = 0, height = 0, stride = 0;
    const unsigned char* pixels = canvas.pixels(width, height, stride);
    uint32_t argb = 0;
    std::memcpy(&argb, pixels + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4, 4);
    return argb;
}

// A picture that comes after the page is on the screen shows on the next frame, also where
// an opaque view around the web view keeps its drawing between frames.
TEST_F(UIWebViewTest, APictureArrivingAfterThePageIsShownIsDrawn) {
    server.set("/page.html", {200, "text/html",
                              "<html><head><title>Held</title></head><body style='margin:0'>"
                              "<img src='pic.png' width=40 height=30></body></html>"});
    PageServer::Reply picture{200, "image/png", PageServer::png(40, 30)};
    picture.held = true;
    server.set("/pic.png", picture);
    auto window = UIWindow::initWithFrame(CGRectMake(0, 0, 320, 480));
    // An opaque white holder around the web view: the case where drawing is kept between frames.
    auto holder = UIView::initWithFrame(CGRectMake(0, 0, 320, 480));
    holder->setBackgroundColor(UIColor::whiteColor());
    window->addSubview(holder);
    holder->addSubview(web);
    load(server.url("/page.html"));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return web->pageTitle() == "Held"; }, 15));

    // At scale 2, device pixel (20,20) is page point (10,10), inside the 40×30 picture at the top
    // left, and (100,20) is point (50,10), just right of it.
    auto screen = render::Canvas::create(320, 480, 2);
    window->render(*screen);
    EXPECT_EQ(pixelAt(*screen, 20, 20), 0xFFFFFFFFu); // the page's white, no picture yet
    server.release();
    ASSERT_TRUE(waitForEnds(1));
    EXPECT_EQ(recorder->events.back(), "finish");
    window->render(*screen);
    // This is the same value PageServer::png fills with.
    EXPECT_EQ(pixelAt(*screen, 20, 20), 0xFF339933u);
    EXPECT_EQ(pixelAt(*screen, 100, 20), 0xFFFFFFFFu);
}

TEST_F(UIWebViewTest, ALongPageScrollsByDragAndWheelWithinItsLength) {
    server.set("/long.html", {200, "text/html", paragraphs(200)});
    auto window = UIWindow::initWithFrame(CGRectMake(0, 0, 320, 480));
    window->addSubview(web);
    load(server.url("/long.html"));
    ASSERT_TRUE(waitForEnds(1));
    auto scroll = web->scrollView();
    const double height = scroll->contentSize().height;
    // 200 paragraphs at more than 40 points each.
    EXPECT_GT(height, 200 * 40);
    EXPECT_EQ(web->pageHeight(), height);
    EXPECT_EQ(scroll->contentOffset().y, 0);

    // A finger moving up shows what lies further down.
    window->sendTouch(UITouchPhaseBegan, CGPointMake(160, 350));
    window->sendTouch(UITouchPhaseMoved, CGPointMake(160, 250));
    window->sendTouch(UITouchPhaseMoved, CGPointMake(160, 150));
    window->sendTouch(UITouchPhaseEnded, CGPointMake(160, 150));
    EXPECT_EQ(scroll->contentOffset().y, 200);

    scroll->scrollBy(5000);
    // scrollBy adds to the offset: 200 + 5000.
    EXPECT_EQ(scroll->contentOffset().y, 5200);
    // Drawn where they show: page point 5200 is the view's top.
    RecordingCanvas c = drawn();
    for (const auto& t : c.texts) {
        if (t.text.rfind("Paragraph", 0) == 0) {
            // Every paragraph word drawn lies within 50 points of the 416-point view, so words far
            // off screen are skipped.
            EXPECT_GT(t.rect.y + t.rect.h, -50) << t.text;
            EXPECT_LT(t.rect.y, 416 + 50) << t.text;
        }
    }
    // The first paragraph lies far above the view and is not drawn.
    EXPECT_EQ(c.find("Paragraph0"), nullptr);

    scroll->scrollBy(1e6);
    // Scrolling too far clamps to the content height minus the view's 416.
    EXPECT_EQ(scroll->contentOffset().y, height - 416);
    RecordingCanvas end = drawn();
    EXPECT_NE(end.find("Paragraph199"), nullptr);

    // A narrower view lays the page out again, longer.
    web->setFrame(CGRectMake(0, 0, 200, 416));
    web->layoutIfNeeded();
    // At 200 wide the lines wrap more, so the content grows taller, and its width follows the
    // frame.
    EXPECT_GT(scroll->contentSize().height, height);
    EXPECT_EQ(scroll->contentSize().width, 200);
}
