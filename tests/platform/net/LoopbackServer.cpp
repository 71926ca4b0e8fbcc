/*
 * Runs a loopback test server on a free port and lets handlers be held until released. start()
 * records the port the server picked, and url() builds addresses from it. holdUntilReleased()
 * blocks handler threads on a shared gate that release() opens, and stop() opens that gate before
 * shutting down. serveBlob() shapes file replies with ranges and early hang-ups, and makeBlob()
 * gives reproducible bytes.
 */
#include "tests/platform/net/LoopbackServer.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

struct LoopbackServer::Gate {
    std::mutex mutex;
    std::condition_variable cv;
    // Never reset once set, so any later hold returns at once.
    bool released = false;
};

LoopbackServer::LoopbackServer()
    : server_(std::make_unique<chimora::service::HttpServer>()), gate_(std::make_unique<Gate>()) {}

LoopbackServer::~LoopbackServer() {
    stop();
}

bool LoopbackServer::start() {
    port_ = server_->start("127.0.0.1");
    // A port of zero or less means the start failed.
    return port_ > 0;
}

void LoopbackServer::stop() {
    // Opened first, so handlers waiting on the gate return and the shutdown need not wait out
    // their time limits.
    release();
    server_->stop();
}

std::string LoopbackServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackServer::holdUntilReleased(double maxSeconds) {
    std::unique_lock lock(gate_->mutex);
    // Returns when released or after maxSeconds, whichever comes first. The predicate also absorbs
    // spurious wakeups.
    gate_->cv.wait_for(lock, std::chrono::duration<double>(maxSeconds),
                       [&] { return gate_->released; });
}

void LoopbackServer::release() {
    {
        std::lock_guard lock(gate_->mutex);
        gate_->released = true;
    }
    gate_->cv.notify_all();
}

int LoopbackServer::closedPort() {
    // Binding to port 0 lets the system pick a free port, which getsockname reads back. The result
    // is -1 if any step fails.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    int port = -1;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
        port = ntohs(addr.sin_port);
    }
    if (fd >= 0) {
        ::close(fd); // never listened: a connection is refused
    }
    return port;
}

void serveBlob(const httplib::Request& req, httplib::Response& res, const std::string& blob,
               bool honourRanges, long truncateAt) {
    // httplib would cut the body to the request's range by itself; these tests shape the
    // reply explicitly, so the parsed ranges are dropped.
    const_cast<httplib::Request&>(req).ranges.clear();
    size_t from = 0;
    std::string range = req.get_header_value("Range");
    unsigned long long start = 0;
    // Only the start is read. For a 1000-byte blob, "bytes=400-" gives 206, "bytes 400-999/1000"
    // and a 600-byte body, while "bytes=1000-" gives 416.
    if (honourRanges && std::sscanf(range.c_str(), "bytes=%llu-", &start) == 1) {
        if (start >= blob.size()) {
            res.status = 416;
            res.set_header("Content-Range", "bytes */" + std::to_string(blob.size()));
            return;
        }
        from = start;
        res.status = 206;
        res.set_header("Content-Range", "bytes " + std::to_string(from) + "-" +
                                            std::to_string(blob.size() - 1) + "/" +
                                            std::to_string(blob.size()));
    } else {
        res.status = 200;
    }
    std::string body = blob.substr(from);
    if (truncateAt < 0) {
        res.set_content(body, "application/octet-stream");
        return;
    }
    // The provider announces body.size() but writes at most cut bytes, then returns false to close
    // the connection.
    size_t cut = std::min(body.size(), static_cast<size_t>(truncateAt));
    res.set_content_provider(body.size(), "application/octet-stream",
                             [body, cut](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset < cut) {
                                     sink.write(body.data() + offset, cut - offset);
                                     return true;
                                 }
                                 return false; // hang up before the announced length
                             });
}

std::string makeBlob(size_t size, unsigned seed) {
    std::string blob(size, '\0');
    // Seeded xorshift: each step shifts by 13, 17 and 5 and keeps the low byte.
    uint32_t x = 2463534242u ^ (seed * 2654435761u);
    for (auto& c : blob) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x & 0xff);
    }
    return blob;
}
