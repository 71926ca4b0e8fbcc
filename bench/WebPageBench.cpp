// The web view's cost a user feels: from the start of a load to the page drawn on a scale-2
// screen (HTML, style sheet and pictures fetched, laid out, the visible part drawn), for the
// reference catalogue's about page and for a page of 200 paragraphs. Each is printed beside
// its floor, measured in the same run: the same files fetched with libcurl on one kept-alive
// connection and the page parsed and laid out by litehtml alone (WebPageFloor).
// Beside the wall clock each prints the processor time of the whole process (every thread,
// the in-process servers' included) over the same span, which waits for other programs on a
// busy machine do not count, and the load without its first frame, since the floor draws
// nothing.
// The frame is drawn as the program draws every frame: into the one screen canvas it keeps,
// made before any page loads (the app has it from its first frame on), so making a screen is
// not part of a load; the floor is measured as it always was. The page paints every pixel of
// its area, so what the canvas held before does not show.
// Run by hand: bench_webpage [runs] [--view-only] [--about-only] [--shot FILE.png]
//   --view-only skips the floors and --about-only the long page (both for a profiler);
//   --shot writes the about page's last frame.
#include "WebPageFloor.h"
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
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {

constexpr double kWidth = 320;

// Processor time of every thread of the process, in seconds.
double processorSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Span {
    double wall = 0;
    double processor = 0;
    double finished = 0; // wall clock to the load's end, before the frame
};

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

// One load into a fresh web view below a navigation bar, then one frame at scale 2 into the
// kept screen canvas.
Span loadAndDraw(render::Canvas& screen, const std::string& url, double& pageHeight,
                 const char* shot = nullptr) {
    auto window = UIWindow::initWithFrame(CGRectMake(0, 0, kWidth, 568));
    auto web = UIWebView::initWithFrame(CGRectMake(0, 64, kWidth, 504));
    auto ends = std::make_shared<Ends>();
    web->setDelegate(ends);
    window->addSubview(web);
    const double startProcessor = processorSeconds();
    const auto start = Clock::now();
    web->loadRequest(NSURLRequest::requestWithURL(*NSURL::URLWithString(url)));
    RunLoop::main().runUntil([&] { return ends->finished + ends->failed > 0; }, 30);
    const double finished = std::chrono::duration<double>(Clock::now() - start).count();
    window->render(screen);
    const Span s{std::chrono::duration<double>(Clock::now() - start).count(),
                 processorSeconds() - startProcessor, finished};
    if (ends->finished != 1) {
        std::exit(1);
    }
    pageHeight = web->pageHeight();
    if (shot && !screen.writePNG(shot)) {
        std::fprintf(stderr, "cannot write %s\n", shot);
        std::exit(1);
    }
    return s;
}

WebPageFloor::Figures floorOf(WebPageFloor& floor, const std::string& url,
                              double* processor = nullptr) {
    WebPageFloor::Figures f;
    const double start = processorSeconds();
    if (!floor.load(url, static_cast<int>(kWidth), f)) {
        std::fprintf(stderr, "floor: cannot load %s\n", url.c_str());
        std::exit(1);
    }
    if (processor) {
        *processor = processorSeconds() - start;
    }
    return f;
}

void measure(const char* name, const std::string& url, int runs, bool viewOnly, const char* shot) {
    auto screen = render::Canvas::create(kWidth, 568, 2);
    double height = 0;
    loadAndDraw(*screen, url, height); // warm: fonts and connections
    WebPageFloor floor;
    if (!viewOnly) {
        floorOf(floor, url);
    }
    std::vector<double> view, viewProcessor, viewFinished, frame, fetch, layout, total,
        floorProcessor;
    int files = 0;
    for (int i = 0; i < runs; ++i) {
        const Span v = loadAndDraw(*screen, url, height, i + 1 == runs ? shot : nullptr);
        view.push_back(v.wall);
        viewProcessor.push_back(v.processor);
        viewFinished.push_back(v.finished);
        frame.push_back(v.wall - v.finished);
        if (!viewOnly) {
            double processor = 0;
            const WebPageFloor::Figures f = floorOf(floor, url, &processor);
            floorProcessor.push_back(processor);
            fetch.push_back(f.fetchSeconds);
            layout.push_back(f.layoutSeconds);
            total.push_back(f.fetchSeconds + f.layoutSeconds);
            files = f.files;
        }
    }
    const double v = median(view);
    const double vp = median(viewProcessor);
    if (viewOnly) {
        std::printf("%s (%.0f pt tall): load start to page drawn %.2f ms, processor %.2f ms\n",
                    name, height, v * 1e3, vp * 1e3);
        return;
    }
    const double t = median(total);
    std::printf("%s (%.0f pt tall): load start to page drawn %.2f ms   floor %.2f ms (libcurl "
                "fetch of %d file%s %.2f ms + litehtml parse and layout %.2f ms)   ratio %.2f\n",
                name, height, v * 1e3, t * 1e3, files, files == 1 ? "" : "s", median(fetch) * 1e3,
                median(layout) * 1e3, v / t);
    // On a busy machine the medians carry other programs' work; the best runs carry least.
    const double bv = *std::min_element(view.begin(), view.end());
    const double bt = *std::min_element(total.begin(), total.end());
    std::printf("%s best of %d: page drawn %.2f ms   floor %.2f ms   ratio %.2f\n", name, runs,
                bv * 1e3, bt * 1e3, bv / bt);
    const double fp = median(floorProcessor);
    std::printf(
        "%s processor time (all threads): page drawn %.2f ms   floor %.2f ms   ratio %.2f\n", name,
        vp * 1e3, fp * 1e3, vp / fp);
    // The floor draws nothing: the view's load without its first frame, beside it.
    const double vf = median(viewFinished);
    std::printf("%s without the frame: load start to finished %.2f ms   floor %.2f ms   ratio "
                "%.2f   (the frame: page drawn, %.2f ms)\n",
                name, vf * 1e3, t * 1e3, vf / t, median(frame) * 1e3);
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
    int runs = 20;
    bool viewOnly = false;
    bool aboutOnly = false;
    const char* shot = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--view-only") == 0) {
            viewOnly = true;
        } else if (std::strcmp(argv[i], "--about-only") == 0) {
            aboutOnly = true;
        } else if (std::strcmp(argv[i], "--shot") == 0 && i + 1 < argc) {
            shot = argv[++i];
        } else {
            runs = std::max(1, std::atoi(argv[i]));
        }
    }
    RunLoop::main().adoptCurrentThreadAsMain();

    chimora::service::TestCatalogue catalogue(2);
    if (!catalogue.ok()) {
        std::fprintf(stderr, "catalogue: %s\n", catalogue.error().c_str());
        return 1;
    }
    measure("about page", catalogue.baseURL(), runs, viewOnly, shot);
    if (aboutOnly) {
        return 0;
    }

    httplib::Server server;
    const std::string long200 = paragraphs(200);
    server.Get("/paragraphs.html", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(long200, "text/html; charset=utf-8");
    });
    server.set_tcp_nodelay(true); // as the catalogue service: no delayed-ACK stalls
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/paragraphs.html";
    measure("200 paragraphs", url, runs, viewOnly, nullptr);
    server.stop();
    serving.join();
    return 0;
}
