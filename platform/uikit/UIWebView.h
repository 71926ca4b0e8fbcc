#pragma once
// A view that shows one web page: it loads an address, lays the page out at its own width,
// draws it, scrolls it vertically (drag and wheel) and follows a tapped link in place.
//
// Reports go to the delegate on the main thread, always after loadRequest has returned:
// webViewDidStartLoad for every load, then exactly one of webViewDidFinishLoad (the page
// and what it names have arrived; a missing image does not fail it) or
// didFailLoadWithError. A newer load supersedes one still under way: the older one ends
// with a Cancelled failure and nothing it fetched is shown. A destroyed web view reports
// nothing more.
#include "platform/foundation/NSURLRequest.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UIWebViewDelegate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class HtmlPage;
class PageLoad;
class UIWebDocumentView;

class UIWebView : public UIView {
public:
    explicit UIWebView(CGRect frame);
    static std::shared_ptr<UIWebView> initWithFrame(CGRect frame);
    ~UIWebView() override;

    // Not retained, as on the device.
    std::shared_ptr<UIWebViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<UIWebViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // Main thread.
    void loadRequest(const NSURLRequest& request);
    bool isLoading() const { return load_ != nullptr; }
    // The latest load's request; absent before the first.
    const std::optional<NSURLRequest>& request() const { return request_; }
    const std::shared_ptr<UIScrollView>& scrollView();
    // The shown page's title; empty without a page or a title.
    std::string pageTitle() const;
    // The shown page's height in points (0 without a page).
    CGFloat pageHeight() const;

    void layoutSubviews() override;
    void setFrame(CGRect frame) override;
    void describe(Json::Members& out) const override;

private:
    friend class UIWebDocumentView;
    void followLink(const std::string& url);
    void show(std::shared_ptr<HtmlPage> page);
    void relayoutPage();
    void finished(uint64_t generation);
    void failed(uint64_t generation, const NetError& error);
    // Queues a report for the main thread; it reaches the delegate only if this view lives.
    void report(std::function<void(UIWebViewDelegate&, const std::shared_ptr<UIWebView>&)> call);
    std::shared_ptr<UIWebView> selfPtr();

    std::weak_ptr<UIWebViewDelegate> delegate_;
    std::shared_ptr<UIScrollView> scrollView_;
    std::shared_ptr<UIWebDocumentView> documentView_;
    std::shared_ptr<HtmlPage> page_;
    std::shared_ptr<PageLoad> load_;
    std::optional<NSURLRequest> request_;
    uint64_t generation_ = 0; // bumped by every load; events of an older one are dropped
    double laidOutWidth_ = 0;
};
