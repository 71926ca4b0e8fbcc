#pragma once
// One load of a web page: its HTML, then the style sheets and images it names (the images
// alongside the sheets), all fetched by the network layer's worker. Parsing and laying out
// run on a worker of their own, so a long page never holds up the main thread; the laid-out
// page is handed to the main thread, which alone draws it. The page is shown as soon as its
// style sheets are in, with the images that came before it; later ones follow one by one.
// A missing style sheet or image is left out; only the page itself can make the load fail:
// no connection, a host that does not resolve, an error status, a time-out or a reply that
// is not HTML.
//
// Every event arrives on the main thread; after cancel() (or destruction) none does.
#include "platform/net/NetError.h"
#include "platform/render/Canvas.h"
#include "platform/web/HtmlPage.h"
#include "platform/web/PageScan.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class DataRequest;
class NSOperation;

class PageLoad : public std::enable_shared_from_this<PageLoad> {
public:
    struct Events {
        // The page can be shown; the same page object gets its images later.
        std::function<void(const std::shared_ptr<HtmlPage>& page)> pageReady;
        // An image of the shown page, or the size it will have, arrived: lay the page out
        // again and draw it.
        std::function<void()> imageArrived;
        // Once, after pageReady: the page and everything it named were fetched (images may
        // have failed).
        std::function<void()> finished;
        // Once, instead of finished: the page itself could not be had.
        std::function<void(const NetError& error)> failed;
    };

    // Rounds of style sheets importing further ones before the page is shown anyway.
    static constexpr int kMaxStyleSheetRounds = 3;
    // Images fetched for one page; later ones keep their empty boxes.
    static constexpr size_t kMaxImages = 64;

    // Main thread. `viewport` is the size the page is first laid out for.
    static std::shared_ptr<PageLoad> start(std::string url, double timeoutSeconds,
                                           render::Size viewport, Events events);
    // Main thread. Stops every transfer; no event arrives afterwards.
    void cancel();
    ~PageLoad();

    PageLoad(std::string url, double timeoutSeconds, render::Size viewport,
             Events events); // use start

    // Whether a reply of this type (and, without a type, these bytes) is an HTML page.
    static bool isHTML(const std::string& contentType, const std::string& body);

private:
    void fetchPage();
    void pageArrived(std::string baseURL, std::string html);
    // Runs `work` on the page worker, then `done` with its result on the main thread, unless
    // this load ended meanwhile.
    template <typename Result>
    void onWorker(std::function<Result()> work, void (PageLoad::*done)(Result));
    void lookForResources();
    void resourcesFound(PageScan::Resources resources);
    void parse();
    void parsed(std::shared_ptr<HtmlPage> page);
    void fetchStyleSheets(const std::vector<std::string>& urls);
    void show();
    void fetchImages(const std::vector<std::string>& urls);
    void imageSized(const std::string& url, render::Size size);
    void imageDone(const std::string& url, std::shared_ptr<const render::Bitmap> image);
    void finishWhenComplete();
    void fail(const NetError& error);
    std::shared_ptr<DataRequest> request(const std::string& url, const char* accept,
                                         size_t maxBytes);

    std::string url_;
    double timeoutSeconds_;
    render::Size viewport_;
    Events events_;
    bool cancelled_ = false;
    std::vector<std::shared_ptr<DataRequest>> requests_;
    std::shared_ptr<NSOperation> work_; // on the page worker, if any

    std::string baseURL_;
    std::shared_ptr<const std::string> html_;
    std::map<std::string, std::string> sheets_;
    int sheetRounds_ = 0;
    size_t sheetsPending_ = 0;
    std::shared_ptr<HtmlPage> page_; // once shown
    std::set<std::string> imagesAsked_;
    // Images, or their sizes, that came before the page was shown: the page worker lays the
    // page out with those there by then, the main thread hands over the later ones.
    struct ArrivedImages;
    std::shared_ptr<ArrivedImages> arrived_;
    size_t imagesPending_ = 0;
};
