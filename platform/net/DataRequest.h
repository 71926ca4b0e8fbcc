#pragma once
// A GET whose whole reply is handed over on the main thread: status, type, the address it
// finally came from (after redirects) and the body. A reply outside 2xx, a transport
// failure or a body past the size limit is a failure. Until the completion has run (or the
// request was cancelled) the request keeps it, and whatever it holds, alive.
#include "platform/net/NetError.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DataRequest : public std::enable_shared_from_this<DataRequest> {
public:
    struct Reply {
        long status = 0;
        std::string contentType; // as sent, parameters included
        std::string effectiveURL;
        std::string body;
    };
    // Exactly once per started request that is not cancelled; `error` set on failure.
    using Completion = std::function<void(const std::optional<NetError>& error, Reply reply)>;

    static constexpr size_t kDefaultMaxBytes = 8u << 20;

    static std::shared_ptr<DataRequest> requestWithURL(std::string url, double timeoutSeconds,
                                                       size_t maxBytes = kDefaultMaxBytes);

    const std::string& url() const { return url_; }
    // Before start: a request header, "Name: value"; it replaces the one the engine would send.
    void addHeader(std::string line) { headers_.push_back(std::move(line)); }

    // Main thread. Starts once; later calls are ignored.
    void start(Completion completion);
    // Main thread. The completion never runs afterwards and is released at once.
    void cancel();
    bool isFinished() const { return finished_; }

    DataRequest(std::string url, double timeoutSeconds, size_t maxBytes); // use requestWithURL

private:
    void deliver(std::optional<NetError> transportError, bool tooLarge, Reply reply);

    std::string url_;
    double timeoutSeconds_;
    size_t maxBytes_;
    std::vector<std::string> headers_;
    Completion completion_;
    uint64_t transferId_ = 0;
    bool started_ = false;
    bool finished_ = false; // delivered or cancelled
};
