// Requests no app sends: paths that try to leave the files folder, malformed queries, and
// many clients that keep their connections open. Sent byte for byte over a plain socket, so
// that no client library tidies them up first.
#include "service/TestCatalogue.h"

#include <gtest/gtest.h>
#include <simdjson.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

struct RawReply {
    int status = 0;
    std::string head;
    std::string body;
};

// One HTTP/1.1 connection, kept open until destroyed.
class RawConnection {
public:
    explicit RawConnection(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        timeval timeout{20, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~RawConnection() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }

    // Sends `requestLine` (method, target, version) as it stands, with `headers` (each line
    // ended by CRLF), and reads one reply.
    std::optional<RawReply> ask(const std::string& requestLine, const std::string& headers = "") {
        const std::string request = requestLine + "\r\nHost: 127.0.0.1\r\n" + headers + "\r\n";
        if (fd_ < 0 || ::send(fd_, request.data(), request.size(), MSG_NOSIGNAL) !=
                           static_cast<ssize_t>(request.size())) {
            return std::nullopt;
        }
        size_t end;
        while ((end = buffer_.find("\r\n\r\n")) == std::string::npos) {
            if (!fill()) {
                return std::nullopt;
            }
        }
        RawReply reply;
        reply.head = buffer_.substr(0, end);
        buffer_.erase(0, end + 4);
        if (std::sscanf(reply.head.c_str(), "HTTP/1.1 %d", &reply.status) != 1) {
            return std::nullopt;
        }
        size_t length = 0;
        if (auto at = reply.head.find("Content-Length: "); at != std::string::npos) {
            length = std::stoul(reply.head.substr(at + 16));
        }
        while (buffer_.size() < length) {
            if (!fill()) {
                return std::nullopt;
            }
        }
        reply.body = buffer_.substr(0, length);
        buffer_.erase(0, length);
        return reply;
    }

    // Whether the server still holds the connection open (nothing to read, no end of it).
    bool isOpen() const {
        pollfd p{fd_, POLLIN, 0};
        return fd_ >= 0 && ::poll(&p, 1, 0) == 0;
    }

private:
    bool fill() {
        char chunk[8192];
        ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n <= 0) {
            return false;
        }
        buffer_.append(chunk, static_cast<size_t>(n));
        return true;
    }

    int fd_ = -1;
    std::string buffer_;
};

bool isJsonError(const std::string& body) {
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(body).get(root)) {
        return false;
    }
    std::string_view message;
    return !root["error"].get(message) && !message.empty();
}

class CatalogueHostileRequestTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(catalogue_.ok()) << catalogue_.error(); }

    RawReply get(const std::string& target) {
        RawConnection c(catalogue_.port());
        auto reply = c.ask("GET " + target + " HTTP/1.1");
        EXPECT_TRUE(reply) << target;
        return reply.value_or(RawReply{});
    }

    chimora::service::TestCatalogue catalogue_{5};
};

TEST_F(CatalogueHostileRequestTest, PathsLeavingTheFilesFolderAnswerNotFound) {
    // The database lies beside the files folder; each of these would reach it, or the
    // machine's own files, if a path were joined as sent or as decoded.
    const char* targets[] = {
        "/files/../catalogue.db",
        "/files/..%2fcatalogue.db",
        "/files/..%2Fcatalogue.db",
        "/files/%2e%2e%2fcatalogue.db",
        "/files/%2E%2E/catalogue.db",
        "/files/%252e%252e%252fcatalogue.db",
        "/files/..%5ccatalogue.db",
        "/files/..",
        "/files/%2e%2e",
        "/files/1.caf/../../catalogue.db",
        "/files/1.caf%00.png",
        "/icons/../catalogue.db",
        "/icons/..%2fcatalogue.db",
        "/icons/%2e%2e%2f%2e%2e%2f%2e%2e%2fetc%2fpasswd",
        "/icons/....//catalogue.db",
        "/../catalogue.db",
        "/%2e%2e/catalogue.db",
        "/..%2f..%2f..%2fetc%2fpasswd",
        "//etc/passwd",
        "/bbs/../catalogue.db",
        "/bbs/..%2f..%2fcatalogue.db",
        "/bbs/%2e%2e%2fcatalogue.db",
        "/report/../catalogue.db",
        "/report/..%2fcatalogue.db",
    };
    for (const char* target : targets) {
        RawReply reply = get(target);
        EXPECT_EQ(reply.status, 404) << target;
        EXPECT_NE(reply.head.find("application/json"), std::string::npos) << target;
        EXPECT_TRUE(isJsonError(reply.body)) << target << ": " << reply.body;
        EXPECT_EQ(reply.body.find("SQLite format"), std::string::npos) << target;
        EXPECT_EQ(reply.body.find("root:"), std::string::npos) << target;
    }
    // The same folders by names of their own are served, escaped or not.
    const std::string id = std::to_string(catalogue_.store().allTones().at(0).id);
    EXPECT_EQ(get("/files/" + id + ".caf").status, 200);
    EXPECT_EQ(get("/files/%" + std::to_string(30 + (id[0] - '0')) + id.substr(1) + ".caf").status,
              200);
    EXPECT_EQ(get("/icons/app.png").status, 200);
}

TEST_F(CatalogueHostileRequestTest, MalformedQueriesAnswerAClientErrorInJson) {
    const std::string tones = "/api/get_tones.php";
    const std::string longText(9000, 'a');
    const std::string targets[] = {
        tones,
        tones + "?pageIndex=0&pageSize=20",
        tones + "?pageIndex=abc&pageSize=20&type=0",
        tones + "?pageIndex=%zz&pageSize=20&type=0",
        tones + "?pageIndex=1e3&pageSize=20&type=0",
        tones + "?pageIndex=0x10&pageSize=20&type=0",
        tones + "?pageIndex=99999999999&pageSize=20&type=0",
        tones + "?pageIndex=-1&pageSize=20&type=0",
        tones + "?pageIndex=0&pageSize=0&type=0",
        tones + "?pageIndex=0&pageSize=101&type=0",
        tones + "?pageIndex=0&pageSize=+5&type=0",
        tones + "?pageIndex=0&pageSize=20&type=9",
        tones + "?pageIndex=0&pageSize=20&type=0%00",
        tones + "?pageIndex=0&pageSize=20&type=0&type=1",
        tones + "?pageIndex=0&pageIndex=1&pageSize=20&type=0",
        tones + "?" + longText,
        "/api/inc_fm_downloads.php",
        "/api/inc_fm_downloads.php?fmId=",
        "/api/inc_fm_downloads.php?fmId=abc",
        "/api/inc_fm_downloads.php?fmId=1001&fmId=1002",
        "/api/inc_fm_downloads.php?fmId=999999",
        "/report/check_update.json",
        "/report/check_update.json?version=",
        "/report/check_update.json?version=%ff%fe",
        "/report/check_update.json?version=1.0%20or%201",
        "/report/check_update.json?version=" + std::string(100, '1'),
        "/report/check_update.json?version=1.0&version=2.0",
    };
    for (const auto& target : targets) {
        RawReply reply = get(target);
        EXPECT_GE(reply.status, 400) << target;
        EXPECT_LT(reply.status, 500) << target;
        EXPECT_TRUE(isJsonError(reply.body)) << target << ": " << reply.body;
    }
    // Methods the service does not offer are refused the same way.
    RawConnection c(catalogue_.port());
    // Its empty body is announced: without a length the server would wait for one until its
    // read time-out before answering.
    auto post = c.ask("POST /api/get_tones.php?pageIndex=0&pageSize=20&type=0 HTTP/1.1",
                      "Content-Length: 0\r\n");
    ASSERT_TRUE(post);
    EXPECT_GE(post->status, 400);
    EXPECT_LT(post->status, 500);
}

TEST_F(CatalogueHostileRequestTest, IdleKeptAliveConnectionsDoNotHoldUpNewClients) {
    // Far more open, idle connections than the machine has cores: each holds its worker
    // while it waits for a next request that does not come.
    constexpr int kIdle = 48;
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < kIdle; ++i) {
        idle.push_back(std::make_unique<RawConnection>(catalogue_.port()));
        auto reply = idle.back()->ask("GET /api/get_tones.php?pageIndex=0&pageSize=20&type=0 "
                                      "HTTP/1.1");
        ASSERT_TRUE(reply) << i;
        ASSERT_EQ(reply->status, 200) << i;
    }
    RawConnection late(catalogue_.port());
    auto reply = late.ask("GET /api/get_tones.php?pageIndex=0&pageSize=20&type=-2 HTTP/1.1");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    // Answered while every idle connection is still held open: nobody waited for one of
    // them to time out and free its worker.
    int stillOpen = 0;
    for (const auto& c : idle) {
        stillOpen += c->isOpen() ? 1 : 0;
    }
    EXPECT_EQ(stillOpen, kIdle);
    // And each of them still serves its next request.
    for (int i = 0; i < kIdle; i += 7) {
        auto again = idle[static_cast<size_t>(i)]->ask("GET /icons/app.png HTTP/1.1");
        ASSERT_TRUE(again) << i;
        EXPECT_EQ(again->status, 200) << i;
    }
}

} // namespace
