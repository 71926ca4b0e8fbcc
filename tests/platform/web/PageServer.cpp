/*
 * Serves canned replies over loopback HTTP for the web-view tests. set() stores a Reply under an
 * exact path, and one catch-all GET handler looks it up on the server's threads. requested() reads
 * back every path asked for. One mutex guards the replies, the request log and the released flag;
 * a held reply blocks its handler on the condition variable until release() or 20 seconds pass.
 * url() gives a usable address only after start().
 */
#include "tests/platform/web/PageServer.h"

#include "platform/render/ImageCodec.h"
#include "service/HttpServer.h"
#include "tests/support/TestImages.h"

#include <chrono>
#include <condition_variable>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

struct PageServer::Impl {
    // Ends kept-alive connections as soon as it stops, so a test never waits for them.
    chimora::service::HttpServer server;
    // Stays -1 until start() stores the port the server bound.
    int port = -1;
    mutable std::mutex mutex;
    std::condition_variable cv;
    bool released = false;
    std::map<std::string, Reply> replies;
    std::vector<std::string> requested;
};

PageServer::PageServer() : impl_(std::make_unique<Impl>()) {
    // The lambda keeps a raw Impl pointer, which stays valid because the destructor stops the
    // server before impl_ is freed. Each path is logged before the lookup, so unknown paths show
    // up in requested() too.
    impl_->server.Get(".*", [impl = impl_.get()](const httplib::Request& req,
                                                 httplib::Response& res) {
        Reply reply;
        bool found = false;
        {
            std::unique_lock lock(impl->mutex);
            impl->requested.push_back(req.path);
            auto it = impl->replies.find(req.path);
            if (it != impl->replies.end()) {
                // Copied under the lock, so a concurrent set() of the same path cannot change the
                // reply while it is being answered.
                reply = it->second;
                found = true;
            }
            if (found && reply.held) {
                // wait_for drops the lock while it waits, so set(), release() and requested()
                // still run; after 20 seconds the reply goes out anyway.
                impl->cv.wait_for(lock, std::chrono::seconds(20), [&] { return impl->released; });
            }
        }
        if (!found) {
            res.status = 404;
            res.set_content("<p>not here</p>", "text/html");
            return;
        }
        res.status = reply.status;
        if (reply.type.empty()) {
            res.body = reply.body; // no Content-Type at all
        } else {
            res.set_content(reply.body, reply.type);
        }
    });
}

PageServer::~PageServer() {
    stop();
}

void PageServer::set(const std::string& path, Reply reply) {
    std::lock_guard lock(impl_->mutex);
    impl_->replies[path] = std::move(reply);
}

bool PageServer::start() {
    impl_->port = impl_->server.start("127.0.0.1");
    return impl_->port > 0;
}

void PageServer::stop() {
    // Released first, so a handler stuck on a held reply answers instead of waiting out its 20
    // seconds.
    release();
    impl_->server.stop();
}

std::string PageServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(impl_->port) + path;
}

void PageServer::release() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->released = true;
    }
    impl_->cv.notify_all();
}

std::vector<std::string> PageServer::requested() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requested;
}

int PageServer::closedPort() {
    // Binding to port 0 on loopback lets the kernel pick a free port, which getsockname reads
    // back; any failed step leaves -1.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = -1;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
        port = ntohs(addr.sin_port);
    }
    if (fd >= 0) {
        ::close(fd); // bound but never listening
    }
    return port;
}

std::string PageServer::png(int w, int h) {
    // The colour value is the same one the web-view pixel check compares against.
    return render::encodePNG(testsupport::solidBitmap(w, h, 0xFF339933));
}
