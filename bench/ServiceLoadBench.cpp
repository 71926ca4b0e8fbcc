// The reference catalogue service under load, over kept-alive connections as phones use it:
//   1. one connection asking again and again: how long each later request takes;
//   2. 20 clients at once, each keeping its connection open: how long the slowest waits
//      for its first reply;
//   3. N clients (default 200) for S seconds (default 30), each on its own kept-alive
//      connection: a page of a list, two of its icons, a tone file from a byte offset, with
//      a pause of T ms (default 100, a user scrolling) between requests. Requests per
//      second, errors and latencies, the 99th percentile beside its floor of 50 ms.
// Usage: bench_service_load [--url BASE] [--clients N] [--seconds S] [--think MS]
// Without --url the bench serves a seeded catalogue of its own, in this process.
#include "service/TestCatalogue.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kP99FloorMs = 50;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Reply {
    int status = 0;
    std::string body;
};

// One client's kept-alive connection, HTTP/1.1 by hand so that nothing but the server
// decides when a reply arrives. Reconnects when the server has closed the connection.
class Connection {
public:
    Connection(std::string host, int port) : host_(std::move(host)), port_(port) {}
    ~Connection() { close(); }

    std::optional<Reply> get(const std::string& path, const std::string& range = {}) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            const bool fresh = fd_ < 0;
            if (fresh && !open()) {
                return std::nullopt;
            }
            std::string request = "GET " + path + " HTTP/1.1\r\nHost: " + host_ + ":" +
                                  std::to_string(port_) + "\r\n";
            if (!range.empty()) {
                request += "Range: " + range + "\r\n";
            }
            request += "\r\n";
            if (sendAll(request)) {
                if (auto reply = receive()) {
                    return reply;
                }
            }
            close();
            if (fresh) {
                return std::nullopt; // a new connection that fails is an error, not a close
            }
            ++reconnects;
        }
        return std::nullopt;
    }

    int reconnects = 0;

private:
    bool open() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port_));
        ::inet_pton(AF_INET, host_.c_str(), &addr.sin_addr);
        timeval timeout{20, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            close();
            return false;
        }
        buffer_.clear();
        return true;
    }

    void close() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

    bool sendAll(const std::string& data) {
        size_t done = 0;
        while (done < data.size()) {
            ssize_t n = ::send(fd_, data.data() + done, data.size() - done, MSG_NOSIGNAL);
            if (n <= 0) {
                return false;
            }
            done += static_cast<size_t>(n);
        }
        return true;
    }

    bool fill() {
        char chunk[16384];
        ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n <= 0) {
            return false;
        }
        buffer_.append(chunk, static_cast<size_t>(n));
        return true;
    }

    std::optional<Reply> receive() {
        size_t headerEnd;
        while ((headerEnd = buffer_.find("\r\n\r\n")) == std::string::npos) {
            if (!fill()) {
                return std::nullopt;
            }
        }
        const std::string head = buffer_.substr(0, headerEnd);
        Reply reply;
        if (std::sscanf(head.c_str(), "HTTP/1.%*d %d", &reply.status) != 1) {
            return std::nullopt;
        }
        size_t length = 0;
        std::string lower = head;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (auto at = lower.find("\r\ncontent-length:"); at != std::string::npos) {
            length = std::strtoul(lower.c_str() + at + 17, nullptr, 10);
        }
        const bool closing = lower.find("\r\nconnection: close") != std::string::npos;
        buffer_.erase(0, headerEnd + 4);
        while (buffer_.size() < length) {
            if (!fill()) {
                return std::nullopt;
            }
        }
        reply.body = buffer_.substr(0, length);
        buffer_.erase(0, length);
        if (closing) {
            close();
        }
        return reply;
    }

    std::string host_;
    int port_;
    int fd_ = -1;
    std::string buffer_;
};

// Paths of the URLs under `key` in a page reply: "/icons/3.png", ...
std::vector<std::string> pathsOf(const std::string& page, const std::string& key) {
    std::vector<std::string> paths;
    const std::string marker = "\"" + key + "\":\"";
    for (size_t at = page.find(marker); at != std::string::npos; at = page.find(marker, at)) {
        at += marker.size();
        size_t end = page.find('"', at);
        size_t slash = page.find('/', page.find("//", at) + 2);
        if (end == std::string::npos || slash == std::string::npos || slash > end) {
            break;
        }
        paths.push_back(page.substr(slash, end - slash));
    }
    return paths;
}

struct Stats {
    std::mutex mutex;
    std::vector<double> latencies;
    std::atomic<long> requests{0};
    std::atomic<long> errors{0};
    std::atomic<long> reconnects{0};
    std::string firstError;

    void error(const std::string& what) {
        ++errors;
        std::lock_guard lock(mutex);
        if (firstError.empty()) {
            firstError = what;
        }
    }
};

double percentile(std::vector<double>& values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    size_t index = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

const int kTypes[] = {0, -2, -3, 1, 2, 3, 4, 5};

// Probe 1: later requests on one kept-alive connection.
void probeKeptAlive(const std::string& host, int port) {
    Connection c(host, port);
    const std::string page = "/api/get_tones.php?pageIndex=0&pageSize=20&type=0";
    auto first = c.get(page);
    auto icons = first ? pathsOf(first->body, "iconURL") : std::vector<std::string>{};
    if (icons.empty()) {
        std::printf("kept-alive probe: the first request failed\n");
        return;
    }
    std::vector<double> times;
    for (int i = 0; i < 40; ++i) {
        auto start = Clock::now();
        auto reply = c.get(i % 2 ? icons[static_cast<size_t>(i) % icons.size()] : page);
        if (!reply || reply->status != 200) {
            std::printf("kept-alive probe: request %d failed\n", i + 2);
            return;
        }
        times.push_back(msSince(start));
    }
    double median = percentile(times, 0.5);
    std::printf("kept-alive: later requests on one connection: median %.2f ms, max %.2f ms "
                "(%d reconnects)\n",
                median, percentile(times, 1.0), c.reconnects);
}

// Probe 2: 20 clients at once, each keeping its connection open after its first reply.
void probeIdleConnections(const std::string& host, int port) {
    constexpr int kClients = 20;
    std::vector<double> waits(kClients, -1);
    std::vector<std::unique_ptr<Connection>> connections;
    for (int i = 0; i < kClients; ++i) {
        connections.push_back(std::make_unique<Connection>(host, port));
    }
    std::vector<std::thread> threads;
    auto start = Clock::now();
    for (int i = 0; i < kClients; ++i) {
        threads.emplace_back([&, i] {
            auto reply = connections[static_cast<size_t>(i)]->get(
                "/api/get_tones.php?pageIndex=0&pageSize=20&type=0");
            waits[static_cast<size_t>(i)] = reply && reply->status == 200 ? msSince(start) : -1;
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    const int failed = static_cast<int>(std::count(waits.begin(), waits.end(), -1.0));
    std::printf("20 clients at once (connections kept open): slowest first reply %.1f ms, "
                "%d failed\n",
                *std::max_element(waits.begin(), waits.end()), failed);
}

void client(const std::string& host, int port, Clock::time_point deadline, int thinkMs,
            unsigned seed, Stats& stats) {
    Connection c(host, port);
    std::mt19937 random(seed);
    std::vector<double> mine;
    auto timed = [&](const std::string& path, const std::string& range,
                     int expected) -> std::optional<Reply> {
        auto start = Clock::now();
        auto reply = c.get(path, range);
        mine.push_back(msSince(start));
        ++stats.requests;
        if (!reply || reply->status != expected) {
            stats.error(path + (reply ? " answered " + std::to_string(reply->status)
                                      : std::string(" failed")));
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(thinkMs));
        return reply;
    };
    // Clients start spread over the first pause, as users do.
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % (thinkMs + 1)));
    while (Clock::now() < deadline) {
        const int type = kTypes[random() % std::size(kTypes)];
        const int page = static_cast<int>(random() % 3);
        auto reply = timed("/api/get_tones.php?pageIndex=" + std::to_string(page) +
                               "&pageSize=20&type=" + std::to_string(type),
                           {}, 200);
        if (!reply) {
            continue;
        }
        auto icons = pathsOf(reply->body, "iconURL");
        auto files = pathsOf(reply->body, "downloadURL");
        for (size_t i = 0; i < 2 && i < icons.size() && Clock::now() < deadline; ++i) {
            timed(icons[random() % icons.size()], {}, 200);
        }
        if (!files.empty() && Clock::now() < deadline) {
            timed(files[random() % files.size()], "bytes=" + std::to_string(random() % 512) + "-",
                  206);
        }
    }
    stats.reconnects += c.reconnects;
    std::lock_guard lock(stats.mutex);
    stats.latencies.insert(stats.latencies.end(), mine.begin(), mine.end());
}

} // namespace

int main(int argc, char** argv) {
    std::string url;
    int clients = 200;
    int seconds = 30;
    int thinkMs = 100;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string key = argv[i];
        if (key == "--url") {
            url = argv[i + 1];
        } else if (key == "--clients") {
            clients = std::atoi(argv[i + 1]);
        } else if (key == "--seconds") {
            seconds = std::atoi(argv[i + 1]);
        } else if (key == "--think") {
            thinkMs = std::atoi(argv[i + 1]);
        } else {
            std::fprintf(stderr,
                         "usage: %s [--url BASE] [--clients N] [--seconds S] "
                         "[--think MS]\n",
                         argv[0]);
            return 2;
        }
    }
    std::unique_ptr<chimora::service::TestCatalogue> own;
    if (url.empty()) {
        own = std::make_unique<chimora::service::TestCatalogue>(60);
        if (!own->ok()) {
            std::fprintf(stderr, "cannot serve a catalogue: %s\n", own->error().c_str());
            return 1;
        }
        url = own->baseURL();
    }
    char host[64] = {};
    int port = 0;
    if (std::sscanf(url.c_str(), "http://%63[0-9.]:%d", host, &port) != 2) {
        std::fprintf(stderr, "--url must be http://IPv4:PORT/\n");
        return 2;
    }
    std::printf("service %s\n", url.c_str());
    probeKeptAlive(host, port);
    probeIdleConnections(host, port);

    Stats stats;
    auto start = Clock::now();
    auto deadline = start + std::chrono::seconds(seconds);
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i) {
        threads.emplace_back(client, std::string(host), port, deadline, thinkMs,
                             static_cast<unsigned>(i + 1), std::ref(stats));
    }
    for (auto& t : threads) {
        t.join();
    }
    const double elapsed = msSince(start) / 1000;
    const double p50 = percentile(stats.latencies, 0.5);
    const double p99 = percentile(stats.latencies, 0.99);
    const double worst = percentile(stats.latencies, 1.0);
    std::printf("load: %d clients, %.1f s, pause %d ms: %ld requests, %.0f requests/s, "
                "%ld errors, %ld reconnects\n",
                clients, elapsed, thinkMs, stats.requests.load(),
                static_cast<double>(stats.requests) / elapsed, stats.errors.load(),
                stats.reconnects.load());
    if (!stats.firstError.empty()) {
        std::printf("  first error: %s\n", stats.firstError.c_str());
    }
    std::printf("latency: p50 %.2f ms, p99 %.2f ms, max %.1f ms; p99 / floor %.0f ms = %.2f\n", p50,
                p99, worst, kP99FloorMs, p99 / kP99FloorMs);
    return stats.errors == 0 && p99 < kP99FloorMs ? 0 : 1;
}
