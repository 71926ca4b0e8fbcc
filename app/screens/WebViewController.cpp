/*
 * Shows one URL in a web view that fills the screen below the navigation bar. viewDidLoad builds
 * the web view and makes this screen its delegate, viewWillAppear adds and starts the spinner, and
 * viewDidAppear starts the load. The delegate callbacks then stop the spinner and add or take away
 * the failure text. viewDidUnload and the destructor clear the web view's delegate before dropping
 * the views.
 */
#include "app/screens/WebViewController.h"

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSURLRequest.h"
#include "platform/foundation/UIDevice.h"
#include "platform/uikit/UINavigationBar.h"
#include "platform/uikit/UINavigationController.h"

namespace {

// The failure text is this tall and as wide as the web view, at its top.
constexpr CGFloat kFailureLabelHeight = 70;

// From 7 on, the layout settings in viewDidLoad and the 20-point status bar allowance apply.
bool isSystem7OrLater() {
    return UIDevice::currentDevice()->systemVersionFloat() >= 7.0f;
}

} // namespace

std::shared_ptr<WebViewController> WebViewController::initWithURL(const NSURL& url) {
    return std::make_shared<WebViewController>(url);
}

WebViewController::~WebViewController() {
    // The web view may outlive this screen for a moment; it must not report to it.
    if (mWebView_) {
        mWebView_->setDelegate({});
    }
    mWebView_.reset();
    mPageLoadingIndicator_.reset();
}

void WebViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    // Keeps the content out from under the bars, so the frame worked out below starts under the
    // navigation bar.
    if (isSystem7OrLater()) {
        setEdgesForExtendedLayout(UIRectEdgeNone);
        setExtendedLayoutIncludesOpaqueBars(false);
        setModalPresentationCapturesStatusBarAppearance(false);
    }
    CGRect frame = view()->bounds();
    CGFloat barHeight = 0;
    if (auto nav = navigationController()) {
        barHeight = nav->navigationBar()->frame().size.height;
    }
    // Example: bounds 480 high, bar 44, system 7 or later: 480 - (44 + 20) = 416.
    frame.size.height -= barHeight + (isSystem7OrLater() ? 20 : 0);

    auto webView = UIWebView::initWithFrame(frame);
    webView->setOpaque(true);
    webView->setBackgroundColor(UIColor::clearColor());
    // shared_from_this needs the screen to be owned by a shared_ptr, which initWithURL gives.
    webView->setDelegate(std::static_pointer_cast<WebViewController>(shared_from_this()));
    view()->addSubview(webView);
    mWebView_ = std::move(webView);
}

void WebViewController::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    // A fixed 32-point square centred at (160, 200) in the screen's view.
    auto indicator = UIActivityIndicatorView::initWithFrame(CGRectMake(0, 0, 32, 32));
    indicator->setCenter(CGPointMake(160, 200));
    indicator->setActivityIndicatorViewStyle(UIActivityIndicatorViewStyleGray);
    view()->addSubview(indicator);
    mPageLoadingIndicator_ = indicator;
    indicator->startAnimating();
}

void WebViewController::viewDidAppear(bool animated) {
    UIViewController::viewDidAppear(animated);
    if (mWebView_) {
        // The load starts only once the screen is on show; the spinner started in viewWillAppear
        // is already turning.
        mWebView_->loadRequest(NSURLRequest::requestWithURL(mURL_));
    }
}

void WebViewController::viewDidUnload() {
    // Drops the delegate and the views as the destructor does; viewDidLoad builds them again.
    UIViewController::viewDidUnload();
    if (mWebView_) {
        mWebView_->setDelegate({});
    }
    mWebView_.reset();
    mPageLoadingIndicator_.reset();
    pageFailureLabel_.reset();
}

void WebViewController::webViewDidStartLoad(const std::shared_ptr<UIWebView>&) {
    if (mPageLoadingIndicator_) {
        mPageLoadingIndicator_->startAnimating();
    }
}

void WebViewController::webViewDidFinishLoad(const std::shared_ptr<UIWebView>&) {
    if (mPageLoadingIndicator_) {
        mPageLoadingIndicator_->stopAnimating();
    }
    // A page that did load must not stay covered by an earlier failure's text.
    if (pageFailureLabel_) {
        pageFailureLabel_->removeFromSuperview();
        pageFailureLabel_.reset();
    }
}

void WebViewController::didFailLoadWithError(const std::shared_ptr<UIWebView>&, const NetError&) {
    // The spinner stops on failure as on success, whether or not a text is then added.
    if (mPageLoadingIndicator_) {
        mPageLoadingIndicator_->stopAnimating();
    }
    if (pageFailureLabel_ || !mWebView_) {
        return; // one text is enough however often the page fails
    }
    auto label = UILabel::initWithFrame(
        CGRectMake(0, 0, mWebView_->frame().size.width, kFailureLabelHeight));
    label->setText(NSBundle::mainBundle()->localizedStringForKey("Page loading failure", "", ""));
    label->setNumberOfLines(0);
    label->setTextAlignment(NSTextAlignmentCenter);
    label->setBackgroundColor(UIColor::clearColor());
    label->setTextColor(UIColor::lightGrayColor());
    // Added on the web view itself, so the text lies over the top of the page area.
    mWebView_->addSubview(label);
    pageFailureLabel_ = std::move(label);
}
