#include "platform/web/PageLoad.h"

#include "platform/foundation/NSBlockOperation.h"
#include "platform/foundation/NSOperation.h"
#include "platform/foundation/NSOperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/BackgroundQueue.h"
#include "platform/net/DataRequest.h"
#include "platform/net/MediaType.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/PngHeader.h"
#include "platform/web/HtmlPage.h"
#include "platform/web/PageScan.h"

#include <algorithm>
#include <cctype>
#include <mutex>

namespace {

// Pages and their pictures: generous for a phone, small enough to refuse a runaway reply.
constexpr size_t kMaxPageBytes = 4u << 20;
constexpr size_t kMaxResourceBytes = 8u << 20; // a style sheet or an image
// Up to this size a page's markup is scanned for its files on the main thread.
constexpr size_t kQuickScanBytes = 4u << 10;

// What the device's web view asks for; it takes no brotli.
constexpr const char* kAcceptEncoding = "Accept-Encoding: gzip, deflate";

// A page's pixel is one point, as on the device's web view.
constexpr double kPageImageScale = 1;

// Parsing and laying out pages, one at a time: each thread that measures text opens its
// own fonts, so one long-lived worker does it all. Never destroyed, like the network's.
NSOperationQueue& pageWorker() {
    static NSOperationQueue* queue = [] {
        auto* q = new NSOperationQueue();
        q->setMaxConcurrentOperationCount(1);
        return q;
    }();
    return *queue;
}

} // namespace

// Written on the main thread, read by the page worker while it parses.
struct PageLoad::ArrivedImages {
    std::mutex mutex;
    HtmlPage::Images images; // null: could not be had
    HtmlPage::ImageSizes sizes;

    // The page takes them all; a failure takes back a size announced before.
    void handTo(HtmlPage& page) {
        std::lock_guard<std::mutex> lock(mutex);
        for (auto& [url, image] : images) {
            if (!page.hasImage(url)) {
                page.setImage(url, image);
            }
        }
        for (auto& [url, size] : sizes) {
            page.setImageSize(url, size);
        }
    }
};

std::shared_ptr<PageLoad> PageLoad::start(std::string url, double timeoutSeconds,
                                          render::Size viewport, Events events) {
    auto load =
        std::make_shared<PageLoad>(std::move(url), timeoutSeconds, viewport, std::move(events));
    load->fetchPage();
    return load;
}

PageLoad::PageLoad(std::string url, double timeoutSeconds, render::Size viewport, Events events)
    : url_(std::move(url)), timeoutSeconds_(timeoutSeconds), viewport_(viewport),
      events_(std::move(events)), arrived_(std::make_shared<ArrivedImages>()) {}

PageLoad::~PageLoad() {
    cancel();
}

void PageLoad::cancel() {
    if (cancelled_) {
        return;
    }
    cancelled_ = true;
    if (work_) {
        work_->cancel();
        work_.reset();
    }
    for (auto& r : requests_) {
        r->cancel();
    }
    requests_.clear();
    events_ = {};
}

bool PageLoad::isHTML(const std::string& contentType, const std::string& body) {
    const std::string media = MediaType::essence(contentType);
    if (!media.empty()) {
        return media == "text/html" || media == "application/xhtml+xml";
    }
    // No type given: a body that opens with markup is taken for a page.
    auto it = std::find_if(body.begin(), body.end(),
                           [](char c) { return !std::isspace(static_cast<unsigned char>(c)); });
    return it != body.end() && *it == '<';
}

std::shared_ptr<DataRequest> PageLoad::request(const std::string& url, const char* accept,
                                               size_t maxBytes) {
    auto r = DataRequest::requestWithURL(url, timeoutSeconds_, maxBytes);
    r->addHeader(std::string("Accept: ") + accept);
    r->addHeader(kAcceptEncoding);
    requests_.push_back(r);
    return r;
}

void PageLoad::fetchPage() {
    request(url_, "text/html,application/xhtml+xml,*/*;q=0.8", kMaxPageBytes)
        ->start([weak = weak_from_this()](const std::optional<NetError>& error,
                                          DataRequest::Reply reply) {
            auto self = weak.lock();
            if (!self || self->cancelled_) {
                return;
            }
            if (error) {
                self->fail(*error);
            } else if (!isHTML(reply.contentType, reply.body)) {
                self->fail({NetError::Code::BadContentType, reply.status,
                            "not an HTML page (\"" + reply.contentType + "\")"});
            } else {
                self->pageArrived(std::move(reply.effectiveURL), std::move(reply.body));
            }
        });
}

void PageLoad::pageArrived(std::string baseURL, std::string html) {
    baseURL_ = baseURL.empty() ? url_ : std::move(baseURL);
    html_ = std::make_shared<const std::string>(std::move(html));
    // A short page is looked through at once: the trip to the worker and back costs more.
    // A long one waits for the scan only when it may link a sheet: the worker does one thing
    // at a time, and the parse names the pictures too.
    if (html_->size() <= kQuickScanBytes) {
        resourcesFound(PageScan::scan(*html_, baseURL_));
    } else if (PageScan::mayLinkStyleSheets(*html_)) {
        lookForResources();
    } else {
        parse();
    }
}

template <typename Result>
void PageLoad::onWorker(std::function<Result()> work, void (PageLoad::*done)(Result)) {
    auto operation = NSBlockOperation::blockOperationWithBlock(
        [weak = weak_from_this(), work = std::move(work), done]() mutable {
            auto result = std::make_shared<Result>(work());
            dispatchMain([weak, result, done] {
                if (auto self = weak.lock(); self && !self->cancelled_) {
                    self->work_.reset();
                    ((*self).*done)(std::move(*result));
                }
            });
        });
    work_ = operation;
    pageWorker().addOperation(std::move(operation));
}

void PageLoad::lookForResources() {
    onWorker<PageScan::Resources>(
        [html = html_, baseURL = baseURL_] { return PageScan::scan(*html, baseURL); },
        &PageLoad::resourcesFound);
}

void PageLoad::resourcesFound(PageScan::Resources resources) {
    // The sheets first: the page waits for them, and they take the open connection.
    if (!resources.styleSheets.empty()) {
        ++sheetRounds_;
        fetchStyleSheets(resources.styleSheets);
    }
    fetchImages(resources.images);
    if (resources.styleSheets.empty()) {
        parse();
    }
}

void PageLoad::fetchStyleSheets(const std::vector<std::string>& urls) {
    sheetsPending_ = urls.size();
    for (const auto& url : urls) {
        request(url, "text/css,*/*;q=0.1", kMaxResourceBytes)
            ->start([weak = weak_from_this(), url](const std::optional<NetError>& error,
                                                   DataRequest::Reply reply) {
                auto self = weak.lock();
                if (!self || self->cancelled_) {
                    return;
                }
                // A sheet that cannot be had counts as empty, so it is not asked for again.
                self->sheets_[url] = error ? std::string() : std::move(reply.body);
                if (--self->sheetsPending_ == 0) {
                    self->parse();
                }
            });
    }
}

void PageLoad::parse() {
    // The images that came before the layout are laid out with the page; later ones are
    // handed over.
    onWorker<std::shared_ptr<HtmlPage>>(
        [html = html_, baseURL = baseURL_, sheets = sheets_, viewport = viewport_,
         arrived = arrived_]() -> std::shared_ptr<HtmlPage> {
            return HtmlPage::parse(*html, baseURL, sheets, viewport,
                                   [&arrived](HtmlPage& page) { arrived->handTo(page); });
        },
        &PageLoad::parsed);
}

void PageLoad::parsed(std::shared_ptr<HtmlPage> page) {
    fetchImages(page->imageURLs());
    const auto& missing = page->missingStyleSheets();
    if (!missing.empty() && sheetRounds_ < kMaxStyleSheetRounds) {
        ++sheetRounds_;
        fetchStyleSheets(missing);
        return;
    }
    arrived_->handTo(*page); // those that came after the worker's layout
    arrived_.reset();        // later ones go to the page itself
    page_ = std::move(page);
    show();
}

void PageLoad::show() {
    html_.reset();
    // Events may cancel this load (a delegate starting another): hold on to ourselves.
    auto self = shared_from_this();
    if (events_.pageReady) {
        events_.pageReady(page_);
    }
    if (!cancelled_) {
        finishWhenComplete();
    }
}

void PageLoad::fetchImages(const std::vector<std::string>& urls) {
    for (const auto& url : urls) {
        if (imagesAsked_.size() >= kMaxImages) {
            return;
        }
        if (!imagesAsked_.insert(url).second) {
            continue;
        }
        ++imagesPending_;
        request(url, "image/png,image/*;q=0.8,*/*;q=0.5", kMaxResourceBytes)
            ->start([weak = weak_from_this(), url](const std::optional<NetError>& error,
                                                   DataRequest::Reply reply) {
                auto self = weak.lock();
                if (!self || self->cancelled_) {
                    return;
                }
                if (error) {
                    self->imageDone(url, nullptr);
                    return;
                }
                // A PNG tells its size in its first bytes: the page is laid out with it now,
                // while the pixels are decoded, so their arrival needs no new layout.
                const auto size = render::pngSize(reply.body);
                if (size && size->width <= render::kMaxImageSide &&
                    size->height <= render::kMaxImageSide) {
                    self->imageSized(
                        url, {size->width / kPageImageScale, size->height / kPageImageScale});
                    if (self->cancelled_) {
                        return;
                    }
                }
                // Decoding stays off the main thread; the result comes back to it.
                BackgroundQueue::shared().post([weak, url, body = std::move(reply.body)] {
                    auto bitmap = render::decodeImage(body, kPageImageScale);
                    dispatchMain([weak, url, bitmap = std::move(bitmap)]() mutable {
                        if (auto self = weak.lock(); self && !self->cancelled_) {
                            self->imageDone(url, std::move(bitmap));
                        }
                    });
                });
            });
    }
}

void PageLoad::imageSized(const std::string& url, render::Size size) {
    if (!page_) {
        std::lock_guard<std::mutex> lock(arrived_->mutex);
        arrived_->sizes[url] = size;
        return;
    }
    auto self = shared_from_this();
    page_->setImageSize(url, size);
    if (events_.imageArrived) {
        events_.imageArrived();
    }
}

void PageLoad::imageDone(const std::string& url, std::shared_ptr<const render::Bitmap> image) {
    auto self = shared_from_this();
    --imagesPending_;
    if (!page_) {
        std::lock_guard<std::mutex> lock(arrived_->mutex);
        arrived_->images[url] = std::move(image);
        return;
    }
    const bool shows = image != nullptr;
    if (page_->setImage(url, std::move(image)) || shows) {
        if (events_.imageArrived) {
            events_.imageArrived();
        }
        if (cancelled_) {
            return;
        }
    }
    finishWhenComplete();
}

void PageLoad::finishWhenComplete() {
    if (!page_ || imagesPending_ > 0) {
        return;
    }
    auto finished = std::move(events_.finished);
    cancel();
    if (finished) {
        finished();
    }
}

void PageLoad::fail(const NetError& error) {
    auto self = shared_from_this();
    auto failed = std::move(events_.failed);
    cancel();
    if (failed) {
        failed(error);
    }
}
