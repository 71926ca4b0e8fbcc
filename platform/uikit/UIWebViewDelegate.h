#pragma once
// What a web view tells the object it reports to, on the main thread: every load starts,
// then either finishes or fails, once.
#include "platform/net/NetError.h"

#include <memory>

class UIWebView;

class UIWebViewDelegate {
public:
    virtual ~UIWebViewDelegate() = default;
    virtual void webViewDidStartLoad(const std::shared_ptr<UIWebView>& webView) {}
    virtual void webViewDidFinishLoad(const std::shared_ptr<UIWebView>& webView) {}
    // Whatever went wrong, a superseded load included (Cancelled).
    virtual void didFailLoadWithError(const std::shared_ptr<UIWebView>& webView,
                                      const NetError& error) {}
};
