/*
 * Runs a single GET through the shared HTTP engine. Body chunks are gathered on the network thread
 * into a shared buffer under a size cap, with the caller's headers passed along. When the transfer
 * ends, the result is posted to the main thread, where deliver turns it into a reply and an error
 * and calls the completion at most once. cancel and deliver share the finished_ flag, and
 * whichever runs first wins.
 */
#include "platform/net/DataRequest.h"

#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpEngine.h"

std::shared_ptr<DataRequest> DataRequest::requestWithURL(std::string url, double timeoutSeconds,
                                                         size_t maxBytes) {
    return std::make_shared<DataRequest>(std::move(url), timeoutSeconds, maxBytes);
}

DataRequest::DataRequest(std::string url, double timeoutSeconds, size_t maxBytes)
    : url_(std::move(url)), timeoutSeconds_(timeoutSeconds), maxBytes_(maxBytes) {}

void DataRequest::start(Completion completion) {
    if (started_) {
        return;
    }
    started_ = true;
    completion_ = std::move(completion);

    // Filled on the network thread, read on the main thread after onDone handed it over.
    struct Incoming {
        std::string body;
        bool tooLarge = false;
    };
    auto incoming = std::make_shared<Incoming>();
    HttpEngine::Transfer t;
    t.url = url_;
    t.headers = headers_;
    t.timeoutSeconds = timeoutSeconds_;
    t.onBody = [incoming, limit = maxBytes_](long, const std::string&, std::string_view chunk) {
        // The check comes before appending: with a limit of 10, 8 bytes held and a 3-byte chunk,
        // 11 exceeds 10, so the flag is set and returning false stops the transfer.
        if (incoming->body.size() + chunk.size() > limit) {
            incoming->tooLarge = true;
            return false;
        }
        incoming->body.append(chunk);
        return true;
    };
    // Capturing the request keeps it alive until the reply has reached the main thread.
    t.onDone = [self = shared_from_this(), incoming](HttpEngine::Result r) {
        dispatchMain([self, incoming, r = std::move(r)]() mutable {
            Reply reply{r.status, std::move(r.contentType), std::move(r.effectiveURL),
                        std::move(incoming->body)};
            self->deliver(std::move(r.error), incoming->tooLarge, std::move(reply));
        });
    };
    transferId_ = HttpEngine::shared().start(std::move(t));
}

void DataRequest::cancel() {
    if (finished_) {
        return;
    }
    finished_ = true;
    completion_ = nullptr;
    if (transferId_) {
        HttpEngine::shared().cancel(transferId_);
    }
}

void DataRequest::deliver(std::optional<NetError> transportError, bool tooLarge, Reply reply) {
    if (finished_) {
        return; // cancelled after the reply was on its way
    }
    finished_ = true;
    // finished_ is set and the completion is taken out before it is called, so a cancel from
    // inside the completion does nothing. The moved-from member is cleared explicitly.
    auto completion = std::move(completion_);
    completion_ = nullptr;
    if (!completion) {
        return;
    }
    std::optional<NetError> error;
    // A size overflow outranks a transport error, which outranks a status outside 200–299. For
    // example, a complete 404 becomes an HttpStatus error, and its body is dropped.
    if (tooLarge) {
        error = NetError{NetError::Code::Other, reply.status,
                         "the reply is larger than " + std::to_string(maxBytes_) + " bytes"};
    } else if (transportError) {
        error = std::move(transportError);
        error->httpStatus = reply.status;
    } else if (reply.status < 200 || reply.status > 299) {
        error = NetError{NetError::Code::HttpStatus, reply.status,
                         "the server answered with status " + std::to_string(reply.status)};
    }
    if (error) {
        reply.body.clear();
    }
    completion(error, std::move(reply));
}
