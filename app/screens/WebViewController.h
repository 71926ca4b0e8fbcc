#pragma once
// The web page screen: one page of the web inside the application, pushed by its caller,
// with a spinner while the page loads and a short text when it cannot be loaded.
#include "platform/foundation/NSURL.h"
#include "platform/uikit/UIActivityIndicatorView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIViewController.h"
#include "platform/uikit/UIWebView.h"
#include "platform/uikit/UIWebViewDelegate.h"

#include <memory>

class WebViewController : public UIViewController, public UIWebViewDelegate {
public:
    static std::shared_ptr<WebViewController> initWithURL(const NSURL& url);

    explicit WebViewController(const NSURL& url) : mURL_(url) {} // use initWithURL
    ~WebViewController() override;

    const std::shared_ptr<UIWebView>& mWebView() const { return mWebView_; }
    void setMWebView(std::shared_ptr<UIWebView> webView) { mWebView_ = std::move(webView); }
    const NSURL& mURL() const { return mURL_; }
    void setMURL(const NSURL& url) { mURL_ = url; }
    const std::shared_ptr<UIActivityIndicatorView>& mPageLoadingIndicator() const {
        return mPageLoadingIndicator_;
    }
    void setMPageLoadingIndicator(std::shared_ptr<UIActivityIndicatorView> indicator) {
        mPageLoadingIndicator_ = std::move(indicator);
    }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidUnload() override;

    void webViewDidStartLoad(const std::shared_ptr<UIWebView>& webView) override;
    void webViewDidFinishLoad(const std::shared_ptr<UIWebView>& webView) override;
    void didFailLoadWithError(const std::shared_ptr<UIWebView>& webView,
                              const NetError& error) override;

private:
    std::shared_ptr<UIWebView> mWebView_;
    NSURL mURL_;
    std::shared_ptr<UIActivityIndicatorView> mPageLoadingIndicator_;
    // The one failure text on show, if any: a finished load takes it away.
    std::shared_ptr<UILabel> pageFailureLabel_;
};
