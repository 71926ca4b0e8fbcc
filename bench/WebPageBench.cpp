// The web view's cost a user feels: from the start of a load to the page drawn on a scale-2
// screen (HTML, style sheet and pictures fetched, laid out, the visible part drawn), for the
// reference catalogue's about page and for a page of 200 paragraphs, each beside fetching
// the same files with one curl run.
// Run by hand: bench_webpage [runs]
#include "platform/foundation/RunLoop.h"
#include "platform/render/Canvas.h"
#include "platform/uikit/UIWebView.h"
#include "platform/uikit/UIWindow.h"
#include "service/TestCatalogue.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {

double secondsOf(const std::string& command) {
    const auto start = Clock::now();
    const int rc = std::system(command.c_str());
    const double s = std::chrono::duration<double>(Clock::now() - start).count();
    if (rc != 0) {
        std::fprintf(stderr, "failed (%d): %s\n", rc, command.c_str());
        std::exit(1);
    }
    return s;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

class Ends : public UIWebViewDelegate {
public:
    int finished = 0;
    int failed = 0;
    void webViewDidFinishLoad(const std::shared_ptr<UIWebView>&) override { ++finished; }
    void didFailLoadWithError(const std::shared_ptr<UIWebView>&, const NetError& e) override {
        std::fprintf(stderr, "load failed: %s\n", e.description.c_str());
        ++failed;
    }
};

// One load into a fresh web view below a navigation bar, then one frame at scale 2.
double loadAndDraw(const std::string& url, double& pageHeight) {
    auto window = UIWindow::initWithFrame(CGRectMake(0, 0, 320, 568));
    auto web = UIWebView::initWithFrame(CGRectMake(0, 64, 320, 504));
    auto ends = std::make_shared<Ends>();
    web->setDelegate(ends);
    window->addSubview(web);
    const auto start = Clock::now();
    web->loadRequest(NSURLRequest::requestWithURL(*NSURL::URLWithString(url)));
    RunLoop::main().runUntil([&] { return ends->finished + ends->failed > 0; }, 30);
    auto canvas = render::Canvas::create(320, 568, 2);
    window->render(*canvas);
    const double s = std::chrono::duration<double>(Clock::now() - start).count();
    if (ends->finished != 1) {
        std::exit(1);
    }
    pageHeight = web->pageHeight();
    return s;
}

void measure(const char* name, const std::string& url, const std::vector<std::string>& files,
             int runs) {
    double height = 0;
    loadAndDraw(url, height); // warm: fonts and connections
    std::vector<double> view, curl;
    std::string fetch = "curl -sf";
    for (const auto& f : files) {
        fetch += " -o /dev/null '" + f + "'";
    }
    for (int i = 0; i < runs; ++i) {
        view.push_back(loadAndDraw(url, height));
        curl.push_back(secondsOf(fetch));
    }
    const double v = median(view), c = median(curl);
    std::printf("%s (%.0f pt tall): load start to page drawn %.1f ms   floor (curl of its %zu "
                "file%s): %.1f ms   ratio %.2f\n",
                name, height, v * 1000, files.size(), files.size() == 1 ? "" : "s", c * 1000,
                v / c);
}

std::string paragraphs(int count) {
    std::string html = "<!DOCTYPE html><html><head><title>Paragraphs</title></head><body>";
    for (int i = 0; i < count; ++i) {
        html += "<p>Paragraph " + std::to_string(i + 1) +
                ": every tone in the catalogue is short, light and free, and new tones arrive "
                "every week for the people who like them.</p>";
    }
    return html + "</body></html>";
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    RunLoop::main().adoptCurrentThreadAsMain();

    chimora::service::TestCatalogue catalogue(2);
    if (!catalogue.ok()) {
        std::fprintf(stderr, "catalogue: %s\n", catalogue.error().c_str());
        return 1;
    }
    const std::string base = catalogue.baseURL();
    measure("about page", base, {base, base + "pages/site.css", base + "pages/logo.png"}, runs);

    httplib::Server server;
    const std::string long200 = paragraphs(200);
    server.Get("/paragraphs.html", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(long200, "text/html; charset=utf-8");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/paragraphs.html";
    measure("200 paragraphs", url, {url}, runs);
    server.stop();
    serving.join();
    return 0;
}
