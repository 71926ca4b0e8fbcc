#include "service/HttpServer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using chimora::service::HttpServer;

namespace {

// Far beyond any wait below: a connection that outlived it would show as a failed wait.
constexpr time_t kKeepAliveSeconds = 3600;
// How long a test waits for what should come at once.
constexpr auto kPatience = std::chrono::seconds(30);

std::unique_ptr<httplib::Client> keptAliveClient(int port) {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
    client->set_keep_alive(true);
    client->set_connection_timeout(5);
    client->set_read_timeout(30);
    return client;
}

// Whether connecting to the port is refused (the server has closed its listening socket)
// before the patience runs out.
bool becomesRefused(int port) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port));
        const bool refused = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 &&
                             errno == ECONNREFUSED;
        ::close(fd);
        if (refused) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

class HttpServerTest : public testing::Test {
protected:
    void SetUp() override {
        server.set_keep_alive_timeout(kKeepAliveSeconds);
        server.Get("/", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello", "text/plain");
        });
    }

    HttpServer server;
};

TEST_F(HttpServerTest, StopEndsIdleKeptAliveConnectionsAtOnce) {
    const int port = server.start("127.0.0.1");
    ASSERT_GT(port, 0);
    auto client = keptAliveClient(port);
    auto reply = client->Get("/");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body, "hello");

    // The client keeps its connection open and sends nothing more.
    auto stopped = std::async(std::launch::async, [&] { server.stop(); });
    const bool prompt = stopped.wait_for(kPatience) == std::future_status::ready;
    EXPECT_TRUE(prompt) << "stop waited for the idle connection";
    EXPECT_FALSE(server.is_running());
    if (prompt) {
        EXPECT_FALSE(client->Get("/"));
    }
    client.reset(); // lets a stop that waited for the client end
}

TEST_F(HttpServerTest, ARequestInProgressWhenStoppingIsAnsweredInFull) {
    std::mutex mutex;
    std::condition_variable cv;
    bool entered = false;
    bool released = false;
    const std::string body(100000, 'x');
    server.Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
        std::unique_lock lock(mutex);
        entered = true;
        cv.notify_all();
        cv.wait(lock, [&] { return released; });
        res.set_content(body, "text/plain");
    });
    const int port = server.start("127.0.0.1");
    ASSERT_GT(port, 0);
    auto client = keptAliveClient(port);
    auto reply = std::async(std::launch::async, [&] { return client->Get("/slow"); });
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(cv.wait_for(lock, kPatience, [&] { return entered; }));
    }
    auto stopped = std::async(std::launch::async, [&] { server.stop(); });
    ASSERT_TRUE(becomesRefused(port)); // stopping has begun
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    cv.notify_all();
    ASSERT_EQ(reply.wait_for(kPatience), std::future_status::ready);
    auto result = reply.get();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->body, body);
    const bool prompt = stopped.wait_for(kPatience) == std::future_status::ready;
    EXPECT_TRUE(prompt) << "stop waited for the idle connection";
    client.reset(); // lets a stop that waited for the client end
}

TEST_F(HttpServerTest, IdleConnectionsGiveTheirWorkersUpToNewClients) {
    const int port = server.start("127.0.0.1");
    ASSERT_GT(port, 0);
    // More clients than the server has workers, each keeping its connection after a reply:
    // a new client is served only when an idle connection gives its worker up.
    const unsigned count = std::thread::hardware_concurrency() + 16;
    std::vector<std::unique_ptr<httplib::Client>> clients;
    for (unsigned i = 0; i < count; ++i) {
        clients.push_back(keptAliveClient(port));
        auto reply = clients.back()->Get("/");
        ASSERT_TRUE(reply) << "client " << i << ": " << httplib::to_string(reply.error());
        EXPECT_EQ(reply->body, "hello");
    }
    // A client whose connection was given up is served again on a new one.
    auto again = clients.front()->Get("/");
    ASSERT_TRUE(again) << httplib::to_string(again.error());
    EXPECT_EQ(again->body, "hello");
}

TEST_F(HttpServerTest, StartsAgainAfterStopAndRefusesABusyPort) {
    const int port = server.start("127.0.0.1");
    ASSERT_GT(port, 0);
    EXPECT_EQ(server.start("127.0.0.1"), -1); // already serving

    HttpServer second;
    EXPECT_EQ(second.start("127.0.0.1", port), -1);

    server.stop();
    server.stop();
    EXPECT_EQ(server.start("127.0.0.1", port), port);
    auto reply = keptAliveClient(port)->Get("/");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body, "hello");
}

} // namespace
