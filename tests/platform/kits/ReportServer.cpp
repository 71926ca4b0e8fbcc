#include "tests/platform/kits/ReportServer.h"

#include "service/HttpServer.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

// Kept behind a unique_ptr, so the raw pointer the handlers capture stays valid for the server's
// whole life.
struct ReportServer::Impl {
    chimora::service::HttpServer http;
    int port = -1;

    mutable std::mutex mutex;
    std::condition_variable cv;
    int configStatus = 200;
    std::string configBody = "{}";
    std::string updateBody = R"({"update":false})";
    bool held = false;
    int configRequests = 0;
    std::vector<std::string> versions;
};

ReportServer::ReportServer() : impl_(std::make_unique<Impl>()) {
    auto* d = impl_.get();
    // The request is counted and waiters are woken before the hold, so tests can see it arrive
    // while it is still held. The wait is capped at 20 seconds. Status and body are read after the
    // wait, so a setConfigReply made during the hold decides the answer.
    d->http.Get("/report/online_config.json", [d](const httplib::Request&, httplib::Response& res) {
        std::unique_lock lock(d->mutex);
        ++d->configRequests;
        d->cv.notify_all();
        d->cv.wait_for(lock, std::chrono::seconds(20), [d] { return !d->held; });
        res.status = d->configStatus;
        res.set_content(d->configBody, "application/json");
    });
    d->http.Get("/report/check_update.json", [d](const httplib::Request& req,
                                                 httplib::Response& res) {
        std::lock_guard lock(d->mutex);
        // A request without a version parameter is recorded as "(none)".
        d->versions.push_back(req.has_param("version") ? req.get_param_value("version") : "(none)");
        res.set_content(d->updateBody, "application/json");
    });
}

ReportServer::~ReportServer() {
    stop();
}

bool ReportServer::start() {
    // The port comes from the server's start; any value not above zero means it failed.
    impl_->port = impl_->http.start("127.0.0.1");
    return impl_->port > 0;
}

void ReportServer::stop() {
    // Releasing first lets a held config handler return, so stopping the server does not wait on
    // it.
    release();
    impl_->http.stop();
}

std::string ReportServer::reportURL() const {
    return "http://127.0.0.1:" + std::to_string(impl_->port) + "/report/";
}

void ReportServer::setConfigReply(int status, std::string body) {
    std::lock_guard lock(impl_->mutex);
    impl_->configStatus = status;
    impl_->configBody = std::move(body);
}

void ReportServer::setUpdateReply(std::string body) {
    std::lock_guard lock(impl_->mutex);
    impl_->updateBody = std::move(body);
}

void ReportServer::hold() {
    std::lock_guard lock(impl_->mutex);
    impl_->held = true;
}

void ReportServer::release() {
    std::lock_guard lock(impl_->mutex);
    impl_->held = false;
    impl_->cv.notify_all();
}

int ReportServer::configRequests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->configRequests;
}

std::vector<std::string> ReportServer::updateVersions() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->versions;
}
