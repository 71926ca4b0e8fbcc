#pragma once
// What to load and how: an address with a cache policy and a time-out, as a value.
#include "platform/foundation/NSURL.h"

enum NSURLRequestCachePolicy : int {
    NSURLRequestUseProtocolCachePolicy = 0,
    NSURLRequestReloadIgnoringLocalCacheData = 1,
    NSURLRequestReturnCacheDataElseLoad = 2,
    NSURLRequestReturnCacheDataDontLoad = 3,
};

class NSURLRequest {
public:
    // The platform's default time-out for a request whose maker names none.
    static constexpr double kDefaultTimeoutInterval = 60;

    static NSURLRequest requestWithURL(const NSURL& url) { return NSURLRequest(url); }
    static NSURLRequest requestWithURL(const NSURL& url, NSURLRequestCachePolicy policy,
                                       double timeoutInterval) {
        NSURLRequest r(url);
        r.cachePolicy_ = policy;
        r.timeoutInterval_ = timeoutInterval;
        return r;
    }

    const NSURL& URL() const { return url_; }
    // Differs from the device: nothing is cached, so every policy loads from the network.
    NSURLRequestCachePolicy cachePolicy() const { return cachePolicy_; }
    double timeoutInterval() const { return timeoutInterval_; }

private:
    explicit NSURLRequest(const NSURL& url) : url_(url) {}

    NSURL url_;
    NSURLRequestCachePolicy cachePolicy_ = NSURLRequestUseProtocolCachePolicy;
    double timeoutInterval_ = kDefaultTimeoutInterval;
};
