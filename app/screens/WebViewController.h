#pragma once
// The web page screen: one page of the web inside the application, pushed by its caller.
#include "platform/foundation/NSURL.h"
#include "platform/uikit/UIViewController.h"

#include <memory>

class WebViewController : public UIViewController {
public:
    static std::shared_ptr<WebViewController> initWithURL(const NSURL& url);

    explicit WebViewController(const NSURL& url) : mURL_(url) {} // use initWithURL

    const NSURL& mURL() const { return mURL_; }
    void setMURL(const NSURL& url) { mURL_ = url; }

private:
    NSURL mURL_;
};
