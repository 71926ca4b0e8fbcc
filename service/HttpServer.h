#pragma once
// httplib's routing on a serving thread of its own, with a stop that does not wait for idle
// clients: the library's own stop leaves every kept-alive connection waiting for its
// client's next request until the keep-alive time runs out (5 s by default), and a client
// that pools connections (curl does) never sends one. Here a connection waits for its next
// request or for the server to stop, whichever comes first; requests in progress finish.
//
// Include only from sources that already use httplib's request and response types.
#include <httplib.h>

#include <atomic>
#include <string>
#include <thread>

namespace chimora::service {

class HttpServer : public httplib::Server {
public:
    HttpServer();
    ~HttpServer() override;
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds `host` on `port` (0: a free port) and serves until stop(); answers the port, or
    // -1 when it cannot bind or is already serving. A port in use by another listener is
    // refused rather than shared. Register handlers first.
    int start(const std::string& host, int port = 0);
    // Ends idle connections at once, lets requests in progress finish and waits for the
    // serving thread. Safe to call more than once; start() may follow.
    void stop();

private:
    class Connection;

    bool process_and_close_socket(socket_t sock) override;

    std::thread thread_;
    std::atomic<bool> listenEnded_{false};
    int stopEvent_ = -1; // readable from stop() until the next start()
};

} // namespace chimora::service
