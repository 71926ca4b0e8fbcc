#include "service/HttpServer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace chimora::service {

namespace {

using Clock = std::chrono::steady_clock;

// A phone keeps a connection for a burst of icons, then leaves it; many may be open at once.
constexpr size_t kMaxWorkers = 512;
// The library listens with a backlog of 5: a burst of clients connecting at once would see
// their connections dropped and retried a second later.
constexpr int kListenBacklog = 512;

int millisecondsOf(time_t seconds, time_t microseconds) {
    return static_cast<int>(seconds * 1000 + microseconds / 1000);
}

int millisecondsUntil(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::max<int64_t>(0, left));
}

void notify(int event) {
    const uint64_t one = 1;
    while (::write(event, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void drain(int event) {
    uint64_t count;
    while (::read(event, &count, sizeof count) > 0) {
    }
}

bool isSignalled(int event) {
    pollfd fd{event, POLLIN, 0};
    return ::poll(&fd, 1, 0) > 0;
}

void describe(const sockaddr_storage& addr, socklen_t length, std::string& ip, int& port) {
    if (addr.ss_family == AF_INET) {
        port = ntohs(reinterpret_cast<const sockaddr_in&>(addr).sin_port);
    } else if (addr.ss_family == AF_INET6) {
        port = ntohs(reinterpret_cast<const sockaddr_in6&>(addr).sin6_port);
    } else {
        return;
    }
    std::array<char, NI_MAXHOST> host{};
    if (::getnameinfo(reinterpret_cast<const sockaddr*>(&addr), length, host.data(), host.size(),
                      nullptr, 0, NI_NUMERICHOST) == 0) {
        ip = host.data();
    }
}

} // namespace

// Runs each connection on a waiting worker, or on a new one while there are fewer than
// kMaxWorkers, so that idle kept-alive connections never make a new client wait. Past that,
// a connection that finds every worker taken asks one idle connection to give its worker up.
class HttpServer::Workers final : public httplib::TaskQueue {
public:
    Workers() : wanted_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~Workers() override {
        shutdown();
        if (wanted_ >= 0) {
            ::close(wanted_);
        }
    }

    void enqueue(std::function<void()> fn) override {
        std::unique_lock lock(mutex_);
        jobs_.push_back(std::move(fn));
        if (idle_ >= jobs_.size()) {
            lock.unlock();
            ready_.notify_one();
            return;
        }
        if (threads_.size() < kMaxWorkers) {
            threads_.emplace_back([this] { work(); });
            return;
        }
        ++yields_;
        notify(wanted_);
    }

    void shutdown() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        ready_.notify_all();
        for (auto& thread : threads_) { // no enqueue after shutdown: the list is final
            if (thread.joinable()) {
                thread.join();
            }
        }
    }

    // Readable while some connection waits for a worker.
    int wantedEvent() const { return wanted_; }

    // Called by an idle connection woken by wantedEvent(): true when it is the one to end.
    bool takeYield() {
        std::lock_guard lock(mutex_);
        if (yields_ == 0) {
            settle();
            return false;
        }
        --yields_;
        settle();
        return true;
    }

private:
    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idle_;
            ready_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            --idle_;
            if (jobs_.empty()) {
                return; // stopping, nothing left
            }
            auto job = std::move(jobs_.front());
            jobs_.pop_front();
            settle();
            lock.unlock();
            job();
            lock.lock();
        }
    }

    // No more yields than connections still waiting; the event is readable only while
    // one is owed. Under the lock.
    void settle() {
        yields_ = std::min(yields_, jobs_.size());
        if (yields_ == 0) {
            drain(wanted_);
        }
    }

    const int wanted_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    size_t idle_ = 0;
    size_t yields_ = 0;
    bool stopping_ = false;
};

// One accepted socket seen as httplib's stream: reads are buffered across the requests of
// the connection.
class HttpServer::Connection final : public httplib::Stream {
public:
    Connection(int sock, int readTimeoutMs, int writeTimeoutMs)
        : sock_(sock), readTimeoutMs_(readTimeoutMs), writeTimeoutMs_(writeTimeoutMs) {}

    // True when the next request's first bytes are there within `seconds`; false when the
    // client leaves, the time runs out, the server stops or a waiting connection takes the
    // worker over.
    bool awaitRequest(time_t seconds, int stopEvent, Workers* workers) const {
        const auto deadline = Clock::now() + std::chrono::seconds(seconds);
        std::array<pollfd, 3> fds{pollfd{sock_, POLLIN, 0}, pollfd{stopEvent, POLLIN, 0},
                                  pollfd{workers ? workers->wantedEvent() : -1, POLLIN, 0}};
        for (;;) {
            if (isSignalled(stopEvent)) {
                return false;
            }
            if (begin_ < end_) {
                return true;
            }
            const int n = ::poll(fds.data(), fds.size(), millisecondsUntil(deadline));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0 || fds[1].revents != 0) {
                return false;
            }
            if (fds[0].revents != 0) {
                return true; // a request, or the client's leaving, which the read reports
            }
            if (fds[2].revents != 0 && workers->takeYield()) {
                return false;
            }
        }
    }

    bool is_readable() const override { return begin_ < end_ || waitFor(POLLIN, readTimeoutMs_); }

    bool is_writable() const override {
        if (!waitFor(POLLOUT, writeTimeoutMs_)) {
            return false;
        }
        // A client that has hung up reads as end of file: nothing more is worth sending.
        pollfd readable{sock_, POLLIN, 0};
        if (::poll(&readable, 1, 0) <= 0) {
            return true;
        }
        char byte;
        return ::recv(sock_, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
    }

    ssize_t read(char* ptr, size_t size) override {
        if (begin_ < end_) {
            const size_t n = std::min(size, end_ - begin_);
            std::memcpy(ptr, buffer_.data() + begin_, n);
            begin_ += n;
            return static_cast<ssize_t>(n);
        }
        if (!is_readable()) {
            return -1;
        }
        if (size >= buffer_.size()) {
            return receive(ptr, size);
        }
        const ssize_t got = receive(buffer_.data(), buffer_.size());
        if (got <= 0) {
            return got;
        }
        begin_ = 0;
        end_ = static_cast<size_t>(got);
        return read(ptr, size);
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) {
            return -1;
        }
        for (;;) {
            const ssize_t sent = ::send(sock_, ptr, size, MSG_NOSIGNAL);
            if (sent >= 0 || errno != EINTR) {
                return sent;
            }
        }
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage addr{};
        socklen_t length = sizeof addr;
        if (::getpeername(sock_, reinterpret_cast<sockaddr*>(&addr), &length) == 0) {
            describe(addr, length, ip, port);
        }
    }

    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage addr{};
        socklen_t length = sizeof addr;
        if (::getsockname(sock_, reinterpret_cast<sockaddr*>(&addr), &length) == 0) {
            describe(addr, length, ip, port);
        }
    }

    socket_t socket() const override { return sock_; }

private:
    // Until the socket is ready for `events`; a hang-up or an error counts as ready, the
    // next call reports it.
    bool waitFor(short events, int timeoutMs) const {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        pollfd fd{sock_, events, 0};
        for (;;) {
            const int n = ::poll(&fd, 1, millisecondsUntil(deadline));
            if (n > 0) {
                return true;
            }
            if (n == 0 || errno != EINTR) {
                return false;
            }
        }
    }

    ssize_t receive(char* ptr, size_t size) {
        for (;;) {
            const ssize_t got = ::recv(sock_, ptr, size, 0);
            if (got >= 0 || errno != EINTR) {
                return got;
            }
        }
    }

    int sock_;
    int readTimeoutMs_;
    int writeTimeoutMs_;
    std::array<char, 4096> buffer_{};
    size_t begin_ = 0;
    size_t end_ = 0;
};

HttpServer::HttpServer() : stopEvent_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    new_task_queue = [this] {
        auto* workers = new Workers;
        workers_ = workers;
        return workers;
    };
    // The library's default shares the port with any other listener (SO_REUSEPORT), so a
    // second server on a busy port would silently split the traffic; refuse instead.
    // Replies go out as written: without TCP_NODELAY a reply's second piece waits for the
    // client's delayed acknowledgement of the first (40 ms on every kept-alive request after
    // the first). Accepted connections inherit it from the listener.
    set_socket_options([this](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        listener_ = sock;
    });
    set_tcp_nodelay(true);
}

HttpServer::~HttpServer() {
    stop();
    if (stopEvent_ >= 0) {
        ::close(stopEvent_);
    }
}

int HttpServer::start(const std::string& host, int port) {
    if (thread_.joinable() || stopEvent_ < 0) {
        return -1;
    }
    drain(stopEvent_); // left from the previous run
    if (port == 0) {
        port = bind_to_any_port(host);
    } else if (!bind_to_port(host, port)) {
        port = -1;
    }
    if (port <= 0) {
        return -1;
    }
    ::listen(listener_, kListenBacklog); // listening again on the bound socket widens its queue
    listenEnded_ = false;
    thread_ = std::thread([this] {
        listen_after_bind();
        listenEnded_ = true;
    });
    // The library has no readiness callback; its loop marks itself running as it begins.
    while (!is_running() && !listenEnded_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!is_running()) {
        thread_.join();
        return -1;
    }
    return port;
}

void HttpServer::stop() {
    if (!thread_.joinable()) {
        return;
    }
    notify(stopEvent_);
    httplib::Server::stop();
    thread_.join();
    workers_ = nullptr;
}

bool HttpServer::process_and_close_socket(socket_t sock) {
    Connection connection(sock, millisecondsOf(read_timeout_sec_, read_timeout_usec_),
                          millisecondsOf(write_timeout_sec_, write_timeout_usec_));
    bool ok = false;
    for (size_t left = keep_alive_max_count_; left > 0; --left) {
        if (!connection.awaitRequest(keep_alive_timeout_sec_, stopEvent_, workers_)) {
            break;
        }
        bool closed = false;
        // The last request allowed tells the client to close.
        ok = process_request(connection, left == 1, closed, nullptr);
        if (!ok || closed) {
            break;
        }
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}

} // namespace chimora::service
