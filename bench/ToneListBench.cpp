// The tone list's two costs that a user feels, each printed beside a floor:
//   1. launch to the first page of rows drawn: the chimora program headless against the
//      reference catalogue on loopback, beside a program that only fetches, parses and draws
//      the same rows and their icons (bench_first_page_floor);
//   2. scrolling through 500 rows at scale 2 under a navigation bar: time per row scrolled
//      (rows made, filled and the screen drawn), beside drawing the same screen without
//      scrolling; frames are drawn as the program draws them, status bar included, into the
//      one screen canvas it reuses;
//   3. peak resident memory of the chimora program after paging through 1,000 records with
//      their icons, and what each further 1,000 add, beside the budgets for both.
// Run by hand: bench_tonelist [runs] [launch|scroll|memory]
#include "BuildConfig.h"
#include "app/catalogue/ToneListController.h"
#include "app/storage/StoreManager.h"
#include "bench/ScriptedChimora.h"
#include "host/ScreenRenderer.h"
#include "host/device/DeviceInit.h"
#include "host/device/DeviceRoot.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UIViewController.h"
#include "platform/uikit/UIWindow.h"
#include "service/CatalogueServer.h"
#include "service/TestCatalogue.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <time.h>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Cost {
    double wall = 0; // seconds
    double cpu = 0;  // seconds of the child processes, user and system
};

double cpuOfChildren() {
    rusage r{};
    ::getrusage(RUSAGE_CHILDREN, &r);
    return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
           static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

Cost costOf(const std::string& command) {
    const double cpuBefore = cpuOfChildren();
    const auto start = Clock::now();
    const int rc = std::system(command.c_str());
    const double s = std::chrono::duration<double>(Clock::now() - start).count();
    if (rc != 0) {
        std::fprintf(stderr, "failed (%d): %s\n", rc, command.c_str());
        std::exit(1);
    }
    return {s, cpuOfChildren() - cpuBefore};
}

// This process's processor time, user and system, in seconds.
double processorSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double secondsOf(const std::string& command) {
    return costOf(command).wall;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

fs::path tempFolder() {
    std::string pattern = (fs::temp_directory_path() / "chimora-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return pattern;
}

// A device with a messenger under `work`, laid out by the program itself; its root.
std::string initDevice(const std::string& chimora, const fs::path& work) {
    const std::string device = (work / "device").string();
    secondsOf("'" + chimora + "' device init --messenger --device-root '" + device +
              "' >/dev/null");
    return device;
}

void launchToFirstPage(int runs) {
    chimora::service::TestCatalogue catalogue(60);
    if (!catalogue.ok()) {
        std::fprintf(stderr, "catalogue: %s\n", catalogue.error().c_str());
        std::exit(1);
    }
    const fs::path work = tempFolder();
    const std::string chimora = CHIMORA_PROGRAM;
    const std::string device = initDevice(chimora, work);
    const fs::path script = work / "first-page.script";
    std::ofstream(script) << "idle 15000\nshot " << (work / "first-page.png").string()
                          << "\nquit\n";
    // Both write the frame as a PNG, so the screenshot's cost is on both sides.
    const std::string floorProgram = FIRST_PAGE_FLOOR;
    std::vector<double> app, floor, appCPU, floorCPU;
    for (int i = 0; i < runs; ++i) {
        const Cost a = costOf("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + chimora +
                              "' --headless --device-root '" + device + "' --base-url " +
                              catalogue.baseURL() + " --report-url " + catalogue.reportURL() +
                              " --script '" + script.string() + "' >/dev/null 2>&1");
        const Cost f = costOf("'" + floorProgram + "' " + catalogue.baseURL() + " '" +
                              (work / "floor.png").string() + "'");
        app.push_back(a.wall);
        floor.push_back(f.wall);
        appCPU.push_back(a.cpu);
        floorCPU.push_back(f.cpu);
    }
    const double a = median(app), f = median(floor);
    const double ac = median(appCPU), fc = median(floorCPU);
    std::printf("launch to first page drawn: %.1f ms   floor (fetch, parse, draw with the "
                "libraries alone): %.1f ms   ratio %.2f\n",
                a * 1000, f * 1000, a / f);
    std::printf("  processor time of the same: %.1f ms   floor: %.1f ms   ratio %.2f\n", ac * 1000,
                fc * 1000, ac / fc);
    fs::remove_all(work);
}

void scrollThroughRows() {
    const fs::path work = tempFolder();
    auto device = std::make_shared<host::DeviceRoot>(work / "device", BuildConfig::kResourcesDir);
    host::initDevice(device->root(), {});
    platform::setDeviceHost(device);
    StoreManager::load();

    constexpr int kRows = 500;
    auto list = ToneListController::initWithType(0);
    std::vector<std::shared_ptr<FMInfo>> records;
    for (int i = 0; i < kRows; ++i) {
        auto info = FMInfo::init();
        info->setMID(i + 1);
        info->setMName("Tone number " + std::to_string(i + 1) + ".caf");
        info->setMSize(10 + i % 50);
        info->setMNumberDownloads(i * 7);
        records.push_back(info);
    }
    // Under a navigation bar, as the program shows every list: rows never pass under the
    // status bar.
    auto window = UIWindow::initWithFrame(CGRectMake(0, 0, 320, 568));
    window->setRootViewController(UINavigationController::initWithRootViewController(list));
    window->makeKeyAndVisible();
    list->setMFMInfos(records);
    list->setMHasMoreData(false);
    list->setMIsLoading(true); // the rows alone: no page request while measuring
    auto table = list->tableView();
    table->reloadData();
    host::ScreenRenderer screen(device->settings());
    auto frame = [&] { screen.render(); };
    // The first frame draws the screen in place and the second keeps what it draws: still
    // frames composite the kept drawings from then on.
    frame();
    frame();
    constexpr int kStill = 60;
    auto start = Clock::now();
    double cpuStart = processorSeconds();
    for (int i = 0; i < kStill; ++i) {
        frame();
    }
    const double still = std::chrono::duration<double>(Clock::now() - start).count() / kStill;
    const double stillCPU = (processorSeconds() - cpuStart) / kStill;

    // A row at a time, as a slow drag would reveal them.
    const double rowHeight = table->rowHeight();
    const double end = table->contentSize().height - table->bounds().size.height;
    int steps = 0;
    start = Clock::now();
    cpuStart = processorSeconds();
    for (double y = 0; y <= end; y += rowHeight, ++steps) {
        table->setContentOffset(CGPointMake(0, y));
        frame();
    }
    const double total = std::chrono::duration<double>(Clock::now() - start).count();
    const double perRow = total / std::max(1, steps);
    const double perRowCPU = (processorSeconds() - cpuStart) / std::max(1, steps);
    std::printf("scrolling through %d rows at scale 2 (%d one-row steps): %.2f ms per row   still "
                "frame: %.2f ms   "
                "ratio %.2f   (frame budget at 60 Hz: %.0f%% used)\n",
                kRows, steps, perRow * 1000, still * 1000, perRow / still,
                perRow / (1.0 / 60) * 100);
    // On a shared machine the wall clock counts other programs' turns too.
    std::printf(
        "  processor time of the same: %.2f ms per row   still frame: %.2f ms   ratio %.2f\n",
        perRowCPU * 1000, stillCPU * 1000, perRowCPU / stillCPU);
    platform::setDeviceHost(nullptr);
    fs::remove_all(work);
}

// The newest tones, paged through by dragging the list as a user would, 20 records a page.
void memoryWhilePaging() {
    constexpr int kPageSize = 20, kFirst = 1000, kFurther = 1000;
    constexpr double kPeakBudgetMB = 40, kGrowthBudgetMB = 2;
    chimora::service::TestCatalogue catalogue(kFirst + kFurther + 100);
    if (!catalogue.ok()) {
        std::fprintf(stderr, "catalogue: %s\n", catalogue.error().c_str());
        std::exit(1);
    }
    // A second server on the same catalogue, counting the pages of the newest list served.
    std::atomic<int> pages{0};
    chimora::service::CatalogueServer::Options options;
    options.dbPath = catalogue.dbPath();
    options.filesDir = catalogue.filesDir();
    options.onRequest = [&pages](const chimora::service::CatalogueServer::RequestRecord& r) {
        if (r.status == 200 && r.target.find("get_tones.php") != std::string::npos &&
            r.target.find("type=0") != std::string::npos) {
            ++pages;
        }
    };
    chimora::service::CatalogueServer server(options);
    if (!server.start()) {
        std::fprintf(stderr, "catalogue: %s\n", server.lastError().c_str());
        std::exit(1);
    }
    const fs::path work = tempFolder();
    const std::string chimora = CHIMORA_PROGRAM;
    const std::string device = initDevice(chimora, work);
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ScriptedChimora app(chimora, {"--headless", "--device-root", device, "--base-url",
                                  server.baseURL(), "--report-url", server.baseURL() + "report/"});
    if (!app.run("idle 15000\n")) {
        std::fprintf(stderr, "chimora did not start\n");
        std::exit(1);
    }
    // A quick upward flick on the list, then until the page and its icons are in.
    auto pageTo = [&](int records) {
        for (int drags = 0; pages * kPageSize < records; ++drags) {
            if (drags > records || !app.run("drag 160 480 160 100 16\nidle 10000\n")) {
                std::fprintf(stderr, "paging stopped at %d records\n", pages * kPageSize);
                std::exit(1);
            }
        }
    };
    pageTo(kFirst);
    const double first = app.peakResidentKB() / 1024.0;
    pageTo(kFirst + kFurther);
    const double growth = app.peakResidentKB() / 1024.0 - first;
    app.finish();
    std::printf("peak resident memory after %d records with icons: %.1f MB   budget: %.0f MB   "
                "ratio %.2f\n",
                kFirst, first, kPeakBudgetMB, first / kPeakBudgetMB);
    std::printf("growth over %d further records: %.1f MB   budget: %.0f MB   ratio %.2f\n",
                kFurther, growth, kGrowthBudgetMB, growth / kGrowthBudgetMB);
    server.stop();
    fs::remove_all(work);
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string only = argc > 2 ? argv[2] : "";
    if (only.empty() || only == "launch") {
        launchToFirstPage(runs);
    }
    if (only.empty() || only == "scroll") {
        scrollThroughRows();
    }
    if (only.empty() || only == "memory") {
        memoryWhilePaging();
    }
    return 0;
}
