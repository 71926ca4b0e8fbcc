#pragma once
// httplib's routing on a serving thread of its own, with connections that never hold the
// server up while they are idle. In the library a kept-alive connection keeps its worker
// thread until its client's next request or the keep-alive time (5 s) runs out, and a
// client that pools connections (curl does) may never send one: stopping waited out that
// time, and so did new clients once every worker held an idle connection. Here an idle
// connection also ends when the server stops, and gives its worker up to a connection
// waiting for one once the pool has grown to its limit; requests in progress always finish.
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
    class Workers;

    bool process_and_close_socket(socket_t sock) override;

    std::thread thread_;
    std::atomic<bool> listenEnded_{false};
    int stopEvent_ = -1;                     // readable from stop() until the next start()
    socket_t listener_ = INVALID_SOCKET;     // the bound socket of the latest start()
    std::atomic<Workers*> workers_{nullptr}; // those of the running serving loop
};

} // namespace chimora::service
