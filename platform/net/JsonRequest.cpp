/*
 * Fetches a URL through HttpEngine and answers with parsed JSON or a NetError. start gives the
 * engine a transfer that collects the body on the worker thread; onDone posts the result to the
 * main thread. There, deliver checks in turn the transport error, a 2xx status, the content type
 * and the parse, then calls at most one callback. finished_ is set by cancel or by the first
 * deliver, and makes any later deliver do nothing.
 */
#include "platform/net/JsonRequest.h"

#include "platform/foundation/MainThread.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpEngine.h"
#include "platform/net/MediaType.h"

#include <algorithm>

const std::vector<std::string>& JsonRequest::jsonContentTypes() {
    static const std::vector<std::string> types = {"application/json", "text/json",
                                                   "text/javascript"};
    return types;
}

std::shared_ptr<JsonRequest> JsonRequest::requestWithURL(std::string url, double timeoutSeconds) {
    return std::make_shared<JsonRequest>(std::move(url), timeoutSeconds);
}

JsonRequest::JsonRequest(std::string url, double timeoutSeconds)
    : url_(std::move(url)), timeoutSeconds_(timeoutSeconds), acceptable_(jsonContentTypes()) {}

// Types are compared by their MediaType::essence; an empty essence or a duplicate is not added.
void JsonRequest::addAcceptableContentType(std::string type) {
    std::string media = MediaType::essence(type);
    if (!media.empty() &&
        std::find(acceptable_.begin(), acceptable_.end(), media) == acceptable_.end()) {
        acceptable_.push_back(std::move(media));
    }
}

bool JsonRequest::accepts(const std::string& contentType) const {
    std::string media = MediaType::essence(contentType);
    return !media.empty() &&
           std::find(acceptable_.begin(), acceptable_.end(), media) != acceptable_.end();
}

// A second start does nothing. shared_from_this requires that the request is owned by a
// shared_ptr, as requestWithURL makes it.
void JsonRequest::start(Success success, Failure failure) {
    if (started_) {
        return;
    }
    started_ = true;
    success_ = std::move(success);
    failure_ = std::move(failure);

    struct Reply {
        std::string body;
        bool tooLarge = false;
    };
    auto reply = std::make_shared<Reply>();
    HttpEngine::Transfer t;
    t.url = url_;
    t.headers = {"Accept: application/json, text/json, text/javascript, */*;q=0.5"};
    t.timeoutSeconds = timeoutSeconds_;
    // Runs on the worker. A chunk that would push the body past kMaxBodyBytes aborts the transfer
    // instead of being stored.
    t.onBody = [reply](long, const std::string&, std::string_view chunk) {
        if (reply->body.size() + chunk.size() > kMaxBodyBytes) {
            reply->tooLarge = true;
            return false;
        }
        reply->body.append(chunk);
        return true;
    };
    // The captured self keeps the request alive until deliver runs. When the body hit its limit,
    // the engine's "stopped by the receiver" error is replaced by TooLarge.
    t.onDone = [self = shared_from_this(), reply](HttpEngine::Result r) {
        if (reply->tooLarge) {
            r.error = NetError{NetError::Code::TooLarge, r.status, "the reply is too large"};
            reply->body.clear();
        }
        dispatchMain([self, reply, r = std::move(r)]() mutable {
            self->deliver(r.status, r.contentType, std::move(reply->body), std::move(r.error));
        });
    };
    transferId_ = HttpEngine::shared().start(std::move(t));
}

// The callbacks are dropped at once, so a reply already posted to the main thread is ignored by
// deliver.
void JsonRequest::cancel() {
    if (finished_) {
        return;
    }
    finished_ = true;
    success_ = nullptr;
    failure_ = nullptr;
    if (transferId_) {
        HttpEngine::shared().cancel(transferId_);
    }
}

void JsonRequest::deliver(long status, const std::string& contentType, std::string body,
                          std::optional<NetError> transportError) {
    CHIMORA_ASSERT_MAIN_THREAD();
    if (finished_) {
        return; // cancelled after the reply was on its way
    }
    finished_ = true;
    // Both callbacks are moved into locals and the members cleared before either is called.
    auto success = std::move(success_);
    auto failure = std::move(failure_);
    success_ = nullptr;
    failure_ = nullptr;

    // Stamps the status onto every error, including transport errors.
    auto fail = [&](NetError e) {
        e.httpStatus = status;
        if (failure) {
            failure(e);
        }
    };
    if (transportError) {
        fail(std::move(*transportError));
        return;
    }
    // Example: a 304 or a 404 fails here as HttpStatus, even with a JSON body.
    if (status < 200 || status > 299) {
        fail({NetError::Code::HttpStatus, status,
              "the server answered with status " + std::to_string(status)});
        return;
    }
    if (!accepts(contentType)) {
        fail({NetError::Code::BadContentType, status,
              "unacceptable content type \"" + contentType + "\""});
        return;
    }
    // Differs from the device: an empty body is a failure rather than an absent value; the
    // callers treat both alike.
    std::optional<Json> json = Json::parse(body);
    if (!json) {
        fail({NetError::Code::NotJson, status,
              body.empty() ? "the reply is empty" : "the reply is not JSON"});
        return;
    }
    if (success) {
        success(*json);
    }
}
