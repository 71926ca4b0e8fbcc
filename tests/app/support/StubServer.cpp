/*
 * Runs a local HTTP server for tests that answers GET requests from per-path handlers and records
 * every request it sees. start installs one catch-all route that logs the request, looks up the
 * handler by path and either sends the reply at once or streams it in two parts. In the two-part
 * case it holds the rest until release is called or 20 seconds pass. One mutex in Impl guards the
 * handler map, the request log and the release flag, because the server's threads and the test
 * thread share them.
 */
#include "tests/app/support/StubServer.h"

#include "service/HttpServer.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

struct StubServer::Impl {
    chimora::service::HttpServer http;
    int port = -1;
    std::map<std::string, Handler> handlers;

    mutable std::mutex mutex;
    std::condition_variable released;
    bool isReleased = false;
    std::vector<StubRequest> seen;

    // Blocks a streaming reply until release sets isReleased, giving up after 20 seconds.
    // isReleased is never cleared, so after one release every later hold passes straight through.
    void waitForRelease() {
        std::unique_lock lock(mutex);
        released.wait_for(lock, std::chrono::seconds(20), [this] { return isReleased; });
    }
};

StubServer::StubServer() : impl_(std::make_unique<Impl>()) {}

StubServer::~StubServer() {
    stop();
}

void StubServer::on(const std::string& path, Handler handler) {
    // The handler map is shared with the server's threads.
    std::lock_guard lock(impl_->mutex); // the server may be answering already
    impl_->handlers[path] = std::move(handler);
}

bool StubServer::start() {
    Impl* impl = impl_.get();
    impl->http.Get(".*", [impl](const httplib::Request& req, httplib::Response& res) {
        StubRequest request{req.target, req.path, req.get_header_value("Range")};
        // httplib would cut bodies to the range itself; replies here are shaped by hand.
        const_cast<httplib::Request&>(req).ranges.clear();
        Handler handler;
        {
            std::lock_guard lock(impl->mutex);
            impl->seen.push_back(request);
            auto it = impl->handlers.find(req.path);
            if (it != impl->handlers.end()) {
                // The handler is copied out so it runs without the lock. A slow handler then
                // blocks neither other requests nor on().
                handler = it->second;
            }
        }
        if (!handler) {
            res.status = 404;
            return;
        }
        StubReply reply = handler(request);
        res.status = reply.status;
        // A negative holdAfter means no hold: the whole body goes out at once.
        if (reply.holdAfter < 0) {
            res.set_content(reply.body, reply.contentType.c_str());
            return;
        }
        auto body = std::make_shared<std::string>(std::move(reply.body));
        // The cut is capped at the body size. With a 10-byte body and holdAfter 4, the first call
        // (offset 0) writes 4 bytes. The next call (offset 4) waits for release and then writes
        // the other 6.
        const size_t cut = std::min(body->size(), static_cast<size_t>(reply.holdAfter));
        res.set_content_provider(body->size(), reply.contentType.c_str(),
                                 [impl, body, cut](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset < cut) {
                                         sink.write(body->data() + offset, cut - offset);
                                         return true;
                                     }
                                     impl->waitForRelease();
                                     sink.write(body->data() + offset, body->size() - offset);
                                     return true;
                                 });
    });
    impl->port = impl->http.start("127.0.0.1");
    // A port of 0 or less from the server means it failed to bind.
    return impl->port > 0;
}

void StubServer::stop() {
    // Releasing first lets any reply held in waitForRelease finish, so the server is not stopped
    // while a handler waits up to 20 seconds.
    release();
    impl_->http.stop();
}

std::string StubServer::baseURL() const {
    return "http://127.0.0.1:" + std::to_string(impl_->port) + "/";
}

std::vector<StubRequest> StubServer::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->seen;
}

size_t StubServer::countFor(const std::string& path) const {
    std::lock_guard lock(impl_->mutex);
    size_t n = 0;
    for (const auto& r : impl_->seen) {
        n += r.path == path ? 1 : 0;
    }
    return n;
}

void StubServer::release() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->isReleased = true;
    }
    impl_->released.notify_all();
}
