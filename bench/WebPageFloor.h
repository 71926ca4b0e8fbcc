#pragma once
// The least any web view must do to show a page: fetch it with libcurl on one kept-alive
// connection, parse it with litehtml to learn its style sheets and pictures, fetch those,
// parse it again with its sheets and lay it out at a width. Nothing is decoded or drawn and
// text is measured by a fixed advance, so no font is opened: a floor, not a rival.
#include <memory>
#include <string>

class WebPageFloor {
public:
    struct Figures {
        double fetchSeconds = 0;  // every transfer, the page's and its files'
        double layoutSeconds = 0; // both parses and the layout
        double height = 0;        // of the laid-out page
        int files = 0;            // fetched, the page included
    };

    WebPageFloor();
    ~WebPageFloor();
    WebPageFloor(const WebPageFloor&) = delete;
    WebPageFloor& operator=(const WebPageFloor&) = delete;

    // False when a transfer fails or the page does not parse.
    bool load(const std::string& url, int width, Figures& figures);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
