#pragma once
// A small web server on 127.0.0.1 for the web view: pages, style sheets and pictures by
// path, error statuses, replies held back until released, and a record of what was asked.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class PageServer {
public:
    struct Reply {
        int status = 200;
        std::string type = "text/html; charset=utf-8";
        std::string body;
        bool held = false; // waits for release() before answering
    };

    PageServer();
    ~PageServer();
    PageServer(const PageServer&) = delete;
    PageServer& operator=(const PageServer&) = delete;

    // Any time, also while serving. An unknown path answers 404.
    void set(const std::string& path, Reply reply);
    bool start();
    void stop();
    std::string url(const std::string& path) const;

    // Lets every held reply, and all later ones, go.
    void release();
    std::vector<std::string> requested() const;

    // A port nothing listens on: connecting is refused.
    static int closedPort();
    // A small PNG of w×h pixels in one colour.
    static std::string png(int w, int h);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
