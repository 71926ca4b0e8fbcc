#include "app/screens/WebViewController.h"

std::shared_ptr<WebViewController> WebViewController::initWithURL(const NSURL& url) {
    return std::make_shared<WebViewController>(url);
}
