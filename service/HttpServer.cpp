#include "service/HttpServer.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace chimora::service {

namespace {

int millisecondsOf(time_t seconds, time_t microseconds) {
    return static_cast<int>(seconds * 1000 + microseconds / 1000);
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

// One accepted socket seen as httplib's stream: reads are buffered across the requests of
// the connection, and the wait for the next request also watches the server's stop event.
class HttpServer::Connection final : public httplib::Stream {
public:
    Connection(int sock, int stopEvent, int readTimeoutMs, int writeTimeoutMs)
        : sock_(sock), stopEvent_(stopEvent), readTimeoutMs_(readTimeoutMs),
          writeTimeoutMs_(writeTimeoutMs) {}

    // True when a request's first bytes are there within `seconds`; false when the client
    // leaves, the time runs out or the server stops.
    bool awaitRequest(time_t seconds) const {
        if (stopping()) {
            return false;
        }
        return begin_ < end_ || waitFor(POLLIN, static_cast<int>(seconds * 1000), true);
    }

    bool stopping() const {
        pollfd event{stopEvent_, POLLIN, 0};
        return ::poll(&event, 1, 0) > 0;
    }

    bool is_readable() const override {
        return begin_ < end_ || waitFor(POLLIN, readTimeoutMs_, false);
    }

    bool is_writable() const override {
        if (!waitFor(POLLOUT, writeTimeoutMs_, false)) {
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
    // Waits until the socket is ready for `events` (a hang-up or error counts as ready: the
    // next call reports it) or, when asked, the server stops.
    bool waitFor(short events, int timeoutMs, bool watchStop) const {
        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        std::array<pollfd, 2> fds{pollfd{sock_, events, 0}, pollfd{stopEvent_, POLLIN, 0}};
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            const int n = ::poll(fds.data(), watchStop ? 2 : 1,
                                 static_cast<int>(std::max<int64_t>(0, left.count())));
            if (n > 0) {
                return fds[0].revents != 0;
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
    int stopEvent_;
    int readTimeoutMs_;
    int writeTimeoutMs_;
    std::array<char, 4096> buffer_{};
    size_t begin_ = 0;
    size_t end_ = 0;
};

HttpServer::HttpServer() : stopEvent_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    // The library's default shares the port with any other listener (SO_REUSEPORT), so a
    // second server on a busy port would silently split the traffic; refuse instead.
    set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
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
    uint64_t pending;
    while (::read(stopEvent_, &pending, sizeof pending) > 0) {
        // a stop event left from the previous run
    }
    if (port == 0) {
        port = bind_to_any_port(host);
    } else if (!bind_to_port(host, port)) {
        port = -1;
    }
    if (port <= 0) {
        return -1;
    }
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
    const uint64_t one = 1;
    while (::write(stopEvent_, &one, sizeof one) < 0 && errno == EINTR) {
    }
    httplib::Server::stop();
    thread_.join();
}

bool HttpServer::process_and_close_socket(socket_t sock) {
    Connection connection(sock, stopEvent_, millisecondsOf(read_timeout_sec_, read_timeout_usec_),
                          millisecondsOf(write_timeout_sec_, write_timeout_usec_));
    bool ok = false;
    for (size_t left = keep_alive_max_count_; left > 0; --left) {
        if (!connection.awaitRequest(keep_alive_timeout_sec_)) {
            break;
        }
        bool closed = false;
        // The last request allowed, or one served while stopping, tells the client to close.
        ok = process_request(connection, left == 1 || connection.stopping(), closed, nullptr);
        if (!ok || closed) {
            break;
        }
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}

} // namespace chimora::service
