/*
 * Loads, lays out and shows a web page. loadRequest starts a PageLoad whose callbacks hold a weak
 * reference and the generation number current at start. As a result, only the newest load's page
 * and images reach show and relayoutPage, and finished or failed end a load only while load_ is
 * still set. show puts the page into a document view, made on first use inside the scroll view,
 * and relayoutPage sizes both to the page laid out at the view's width. Delegate reports go
 * through report, and taps in the document view come back through followLink.
 */
#include "platform/uikit/UIWebView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/render/Canvas.h"
#include "platform/uikit/UIApplication.h"
#include "platform/web/HtmlPage.h"
#include "platform/web/PageLoad.h"
#include "platform/web/WebAddress.h"

#include <algorithm>

// The page itself, inside the web view's scroll view: as tall as the page (at least as the
// view), drawn only where the scroll view shows it. A tap on a link follows it.
class UIWebDocumentView : public UIView {
public:
    UIWebDocumentView(CGRect frame, std::weak_ptr<UIWebView> owner)
        : UIView(frame), owner_(std::move(owner)) {}

    void setPage(std::shared_ptr<HtmlPage> page) {
        page_ = std::move(page);
        setNeedsDisplay();
    }

    // Intersects the document's bounds with the scroll view's visible bounds, shifted into
    // document coordinates by the document's frame origin. For example, scroll bounds at y 300
    // with height 400, over a 1200-tall document at y 0, draw rows 300 to 700 only.
    void drawRect(render::Canvas& canvas, CGRect rect) const override {
        if (!page_) {
            return;
        }
        // Only the part inside the scroll view's bounds shows.
        const CGRect own = bounds();
        double x0 = own.origin.x, y0 = own.origin.y;
        double x1 = x0 + own.size.width, y1 = y0 + own.size.height;
        if (auto scroll = superview()) {
            const CGRect b = scroll->bounds();
            const CGRect f = frame();
            x0 = std::max(x0, b.origin.x - f.origin.x);
            y0 = std::max(y0, b.origin.y - f.origin.y);
            x1 = std::min(x1, b.origin.x - f.origin.x + b.size.width);
            y1 = std::min(y1, b.origin.y - f.origin.y + b.size.height);
        }
        if (x1 <= x0 || y1 <= y0) {
            return;
        }
        const render::Rect area{x0, y0, x1 - x0, y1 - y0};
        // A page draws on white unless it paints its own background.
        page_->draw(canvas, area, {1, 1, 1, 1});
    }

    void touchesBegan(UITouch&) override {}
    void touchesMoved(UITouch&) override {}
    void touchesCancelled(UITouch&) override {}
    // Only an ended touch counts as a tap. The owner is held weakly because the web view owns this
    // view through documentView_.
    void touchesEnded(UITouch& touch) override {
        auto owner = owner_.lock();
        if (!touch.inside || !page_ || !owner) {
            return;
        }
        // The point is in document coordinates, the space the page was laid out and drawn in.
        const CGPoint p = touch.locationInView(*this);
        if (auto link = page_->linkAt(p.x, p.y)) {
            owner->followLink(*link);
        }
    }

private:
    std::weak_ptr<UIWebView> owner_;
    std::shared_ptr<HtmlPage> page_;
};

UIWebView::UIWebView(CGRect frame) : UIView(frame) {
    setClipsToBounds(true);
}

// Later calls return the same scroll view, and layoutSubviews keeps its frame matching the bounds.
const std::shared_ptr<UIScrollView>& UIWebView::scrollView() {
    // Made on first use: a view can only become a superview once it is shared.
    if (!scrollView_) {
        const CGSize size = bounds().size;
        scrollView_ = UIScrollView::initWithFrame(CGRectMake(0, 0, size.width, size.height));
        scrollView_->setShowsHorizontalScrollIndicator(false);
        insertSubviewAtIndex(scrollView_, 0); // under whatever the owner put on top
    }
    return scrollView_;
}

std::shared_ptr<UIWebView> UIWebView::initWithFrame(CGRect frame) {
    return std::make_shared<UIWebView>(frame);
}

// Cancelling stops a running load. Its callbacks hold only a weak reference, so any that still run
// find no view.
UIWebView::~UIWebView() {
    if (load_) {
        load_->cancel();
    }
}

// Requires the view to be owned by a shared_ptr, as initWithFrame makes it; shared_from_this
// throws otherwise.
std::shared_ptr<UIWebView> UIWebView::selfPtr() {
    return std::static_pointer_cast<UIWebView>(shared_from_this());
}

// The delegate is looked up when the queued call runs, so the delegate current at that moment
// receives it. A released view or delegate drops the report.
void UIWebView::report(
    std::function<void(UIWebViewDelegate&, const std::shared_ptr<UIWebView>&)> call) {
    dispatchMain([weak = std::weak_ptr<UIWebView>(selfPtr()), call = std::move(call)] {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        if (auto d = self->delegate()) {
            call(*d, self);
        }
    });
}

void UIWebView::loadRequest(const NSURLRequest& request) {
    if (load_) {
        // The load under way ends here, as a failure, before the new one starts.
        load_->cancel();
        load_.reset();
        const NetError cancelled{NetError::Code::Cancelled, 0, "superseded by a newer load"};
        report([cancelled](UIWebViewDelegate& d, const std::shared_ptr<UIWebView>& v) {
            d.didFailLoadWithError(v, cancelled);
        });
    }
    // Events of the earlier load carry the old number and are ignored from here on. After a second
    // load generation_ is 2, and a late pageReady tagged 1 does nothing.
    const uint64_t generation = ++generation_;
    request_ = request;
    scrollView();
    report([](UIWebViewDelegate& d, const std::shared_ptr<UIWebView>& v) {
        d.webViewDidStartLoad(v);
    });

    std::weak_ptr<UIWebView> weak = selfPtr();
    PageLoad::Events events;
    events.pageReady = [weak, generation](const std::shared_ptr<HtmlPage>& page) {
        if (auto self = weak.lock(); self && self->generation_ == generation) {
            self->show(page);
        }
    };
    events.imageArrived = [weak, generation] {
        if (auto self = weak.lock(); self && self->generation_ == generation) {
            self->relayoutPage();
        }
    };
    // The end checks happen in finished and failed, which also require load_, so each load reports
    // at most one end.
    events.finished = [weak, generation] {
        if (auto self = weak.lock()) {
            self->finished(generation);
        }
    };
    events.failed = [weak, generation](const NetError& error) {
        if (auto self = weak.lock()) {
            self->failed(generation, error);
        }
    };
    const CGSize size = bounds().size;
    load_ = PageLoad::start(request.URL().absoluteString(), request.timeoutInterval(),
                            {size.width, size.height}, std::move(events));
}

// load_ is cleared now, so isLoading is already false when the queued report reaches the delegate.
void UIWebView::finished(uint64_t generation) {
    if (generation != generation_ || !load_) {
        return;
    }
    load_.reset();
    report([](UIWebViewDelegate& d, const std::shared_ptr<UIWebView>& v) {
        d.webViewDidFinishLoad(v);
    });
}

void UIWebView::failed(uint64_t generation, const NetError& error) {
    if (generation != generation_ || !load_) {
        return;
    }
    load_.reset();
    report([error](UIWebViewDelegate& d, const std::shared_ptr<UIWebView>& v) {
        d.didFailLoadWithError(v, error);
    });
}

void UIWebView::followLink(const std::string& url) {
    // An address that does not parse is ignored.
    auto target = NSURL::URLWithString(url);
    if (!target) {
        return;
    }
    const std::string& scheme = target->scheme();
    if (scheme == "http" || scheme == "https") {
        // A link to a place on the page already shown leaves it as it is.
        if (page_ && url.find('#') != std::string::npos &&
            WebAddress::withoutFragment(url) == WebAddress::withoutFragment(page_->baseURL())) {
            return;
        }
        loadRequest(NSURLRequest::requestWithURL(*target));
        return;
    }
    // Addresses the web view cannot show are the system's to open.
    UIApplication::sharedApplication()->openURL(target);
}

// laidOutWidth_ is reset so that the new page is always laid out; then the scroll position returns
// to the scroll view's minimum offset.
void UIWebView::show(std::shared_ptr<HtmlPage> page) {
    page_ = std::move(page);
    if (!documentView_) {
        documentView_ = std::make_shared<UIWebDocumentView>(CGRectZero, selfPtr());
        scrollView()->addSubview(documentView_);
    }
    documentView_->setPage(page_);
    laidOutWidth_ = 0;
    relayoutPage();
    scrollView()->setContentOffset(scrollView()->minimumContentOffset());
}

// Without a page, the content is the view's size. The document view is never smaller than the
// view: a 320x480 view with a page laid out to 320x200 gets a 320x480 document view.
void UIWebView::relayoutPage() {
    const CGSize size = bounds().size;
    CGSize content = size;
    if (page_) {
        const render::Size s = page_->layout({size.width, size.height});
        content = CGSizeMake(s.w, s.h);
        laidOutWidth_ = size.width;
    }
    auto scroll = scrollView();
    scroll->setContentSize(content);
    if (!documentView_) {
        return;
    }
    documentView_->setFrame(CGRectMake(0, 0, std::max(content.width, size.width),
                                       std::max(content.height, size.height)));
    // A page that became shorter must not stay scrolled past its end.
    scroll->setContentOffset(scroll->clampedOffset(scroll->contentOffset()));
}

// A frame change only schedules layoutSubviews, which decides whether the page needs a new layout.
void UIWebView::setFrame(CGRect frame) {
    UIView::setFrame(frame);
    setNeedsLayout();
}

void UIWebView::layoutSubviews() {
    const CGSize size = bounds().size;
    scrollView()->setFrame(CGRectMake(0, 0, size.width, size.height));
    // Only a width change needs a new layout, so a height-only change just resizes the scroll
    // view. With no page, the content size is reset to the view's size.
    if (!page_ || laidOutWidth_ != size.width) {
        relayoutPage();
    }
}

std::string UIWebView::pageTitle() const {
    return page_ ? page_->title() : std::string();
}

CGFloat UIWebView::pageHeight() const {
    return page_ ? page_->contentSize().h : 0;
}

void UIWebView::describe(Json::Members& out) const {
    out.emplace_back("request",
                     request_ ? Json::string(request_->URL().absoluteString()) : Json::null());
    out.emplace_back("loading", Json::boolean(isLoading()));
    out.emplace_back("pageTitle", Json::string(pageTitle()));
    out.emplace_back("pageHeight", Json::number(pageHeight()));
}
