#include "platform/web/PageLoad.h"

#include "platform/foundation/RunLoop.h"
#include "platform/net/BackgroundQueue.h"
#include "platform/net/DataRequest.h"
#include "platform/net/MediaType.h"
#include "platform/render/ImageCodec.h"
#include "platform/web/HtmlPage.h"

#include <algorithm>
#include <cctype>

namespace {

// Pages and their pictures: generous for a phone, small enough to refuse a runaway reply.
constexpr size_t kMaxPageBytes = 4u << 20;
constexpr size_t kMaxResourceBytes = 8u << 20; // a style sheet or an image

// What the device's web view asks for; it takes no brotli.
constexpr const char* kAcceptEncoding = "Accept-Encoding: gzip, deflate";

// A page's pixel is one point, as on the device's web view.
constexpr double kPageImageScale = 1;

} // namespace

std::shared_ptr<PageLoad> PageLoad::start(std::string url, double timeoutSeconds,
                                          render::Size viewport, Events events) {
    auto load =
        std::make_shared<PageLoad>(std::move(url), timeoutSeconds, viewport, std::move(events));
    load->fetchPage();
    return load;
}

PageLoad::PageLoad(std::string url, double timeoutSeconds, render::Size viewport, Events events)
    : url_(std::move(url)), timeoutSeconds_(timeoutSeconds), viewport_(viewport),
      events_(std::move(events)) {}

PageLoad::~PageLoad() {
    cancel();
}

void PageLoad::cancel() {
    if (cancelled_) {
        return;
    }
    cancelled_ = true;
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
    html_ = std::move(html);
    parse();
}

void PageLoad::parse() {
    page_ = HtmlPage::parse(html_, baseURL_, sheets_, viewport_);
    const auto& missing = page_->missingStyleSheets();
    if (!missing.empty() && sheetRounds_ < kMaxStyleSheetRounds) {
        ++sheetRounds_;
        fetchStyleSheets(missing);
        return;
    }
    show();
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

void PageLoad::show() {
    html_.clear();
    html_.shrink_to_fit();
    std::vector<std::string> images = page_->imageURLs();
    if (images.size() > kMaxImages) {
        images.resize(kMaxImages);
    }
    imagesPending_ = images.size();
    // Events may cancel this load (a delegate starting another): hold on to ourselves.
    auto self = shared_from_this();
    if (events_.pageReady) {
        events_.pageReady(page_);
    }
    if (cancelled_) {
        return;
    }
    if (images.empty()) {
        auto finished = std::move(events_.finished);
        cancel();
        if (finished) {
            finished();
        }
        return;
    }
    for (const auto& url : images) {
        fetchImage(url);
    }
}

void PageLoad::fetchImage(const std::string& url) {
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

void PageLoad::imageDone(const std::string& url, std::shared_ptr<const render::Bitmap> image) {
    auto self = shared_from_this();
    if (image) {
        page_->setImage(url, std::move(image));
        if (events_.imageArrived) {
            events_.imageArrived();
        }
        if (cancelled_) {
            return;
        }
    }
    if (--imagesPending_ == 0) {
        auto finished = std::move(events_.finished);
        cancel();
        if (finished) {
            finished();
        }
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
