/*
 * Runs every HTTP transfer of the process on one detached worker thread that owns a curl multi
 * handle. start and cancel only queue work under the mutex and wake the worker. Each loop round
 * the worker takes in new transfers, applies cancels, lets curl move data, and passes each ended
 * transfer to finish. It then polls until curl has work, a wakeup arrives, or the next stall
 * deadline comes. Each start begins a main run loop activity that finish ends, so each transfer
 * must reach finish exactly once.
 */
#include "platform/net/HttpEngine.h"

#include "platform/foundation/RunLoop.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The worker looks at the transfers at least this often.
constexpr int kMaxPollMs = 1000;

// Worker-side state of one transfer; kept behind a unique_ptr so the address handed to curl's
// callbacks stays fixed while the map changes.
struct Active {
    uint64_t id = 0;
    HttpEngine::Transfer transfer;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    // Content-Range value of the latest reply, emptied whenever a new status line begins.
    std::string contentRange;
    // curl writes its specific failure message here; errorFor prefers it to the generic text.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    bool aborted = false;          // onBody said stop
    Clock::time_point lastArrival; // of any byte of the reply, or the start
};

// Compares only the first prefix.size() characters, ignoring case; the unsigned char casts are
// needed because std::tolower accepts only values representable as unsigned char or EOF.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i]))) {
            return false;
        }
    }
    return true;
}

// Strips whitespace at both ends, which also removes the CR LF that ends a header line.
std::string trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) {
        s.remove_prefix(1);
    }
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) {
        s.remove_suffix(1);
    }
    return std::string(s);
}

// curl calls this once per header line, status line included, with its CR LF attached. Any header
// line counts as arrival for the stall check. Example: "Content-Range: bytes 100-199/500" stores
// "bytes 100-199/500". Returning the full count lets the transfer go on.
size_t onHeaderLine(char* data, size_t size, size_t count, void* user) {
    auto* active = static_cast<Active*>(user);
    active->lastArrival = Clock::now();
    std::string_view line(data, size * count);
    if (startsWithNoCase(line, "HTTP/")) {
        active->contentRange.clear(); // a new reply (after a redirect or 100-continue)
    } else if (startsWithNoCase(line, "content-range:")) {
        // 14 is the length of "content-range:"; trimming drops the space after the colon and the
        // line end.
        active->contentRange = trimmed(line.substr(14));
    }
    return size * count;
}

// The status is read for each chunk, so onBody sees the status of the reply the bytes belong to. A
// false answer sets aborted, so run reports "stopped by the receiver" rather than curl's write
// error.
size_t onBodyBytes(char* data, size_t size, size_t count, void* user) {
    auto* active = static_cast<Active*>(user);
    active->lastArrival = Clock::now();
    size_t n = size * count;
    // With no receiver, the bytes are reported as taken and then dropped.
    if (!active->transfer.onBody) {
        return n;
    }
    long status = 0;
    curl_easy_getinfo(active->easy, CURLINFO_RESPONSE_CODE, &status);
    if (!active->transfer.onBody(status, active->contentRange, std::string_view(data, n))) {
        active->aborted = true;
        return 0; // any count other than n makes curl stop
    }
    return n;
}

// Installed only when onProgress is set; curl reports 0 for a total it does not know yet, and
// returning 0 lets the transfer continue.
int onTransferInfo(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t, curl_off_t) {
    auto* active = static_cast<Active*>(user);
    if (active->transfer.onProgress) {
        active->transfer.onProgress(static_cast<int64_t>(dlNow), static_cast<int64_t>(dlTotal));
    }
    return 0;
}

// Sorts curl failures into the few NetError codes callers act on; any other code becomes Other.
NetError errorFor(CURLcode code, const char* detail) {
    NetError error;
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        error.code = NetError::Code::Timeout;
        break;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        error.code = NetError::Code::ConnectionFailed;
        break;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        error.code = NetError::Code::BadURL;
        break;
    case CURLE_PARTIAL_FILE:
        error.code = NetError::Code::Truncated;
        break;
    default:
        error.code = NetError::Code::Other;
        break;
    }
    error.description = (detail && *detail) ? detail : curl_easy_strerror(code);
    return error;
}

} // namespace

// Other threads touch only toAdd, toCancel and nextId, always under mutex, plus curl_multi_wakeup
// on multi; active and the handles in it belong to the worker.
struct HttpEngine::Impl {
    CURLM* multi = nullptr;
    std::mutex mutex;
    std::deque<std::pair<uint64_t, Transfer>> toAdd;
    std::vector<uint64_t> toCancel;
    std::map<uint64_t, std::unique_ptr<Active>> active; // worker thread only
    uint64_t nextId = 1;
    std::thread worker;
    std::atomic<std::thread::id> workerId{};

    void run();
    void addPending();
    void cancelPending();
    int endStalled();
    void finish(Active& a, Result result);
};

HttpEngine& HttpEngine::shared() {
    // Never destroyed: the worker may still be running when the process exits.
    static HttpEngine* engine = new HttpEngine();
    return *engine;
}

// curl_global_init must come before the multi handle. The worker holds a raw Impl pointer, which
// stays valid because the only engine is made by shared() and is never destroyed.
HttpEngine::HttpEngine() : impl_(std::make_unique<Impl>()) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    impl_->multi = curl_multi_init();
    impl_->worker = std::thread([impl = impl_.get()] { impl->run(); });
    impl_->worker.detach();
}

// workerId is set at the start of run. Until then it holds a default id, which matches no thread,
// so this answers false everywhere.
bool HttpEngine::isWorkerThread() const {
    return impl_->workerId == std::this_thread::get_id();
}

// Only queues the transfer and wakes the worker, which may be blocked in curl_multi_poll; the id
// is known at once, so a cancel can follow right away.
uint64_t HttpEngine::start(Transfer transfer) {
    RunLoop::main().beginActivity(); // ended after onDone has handed its result over
    uint64_t id;
    {
        std::lock_guard lock(impl_->mutex);
        id = impl_->nextId++;
        impl_->toAdd.emplace_back(id, std::move(transfer));
    }
    curl_multi_wakeup(impl_->multi);
    return id;
}

// Only records the id. cancelPending then finds the transfer still queued or running; an id that
// has already ended is ignored.
void HttpEngine::cancel(uint64_t id) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->toCancel.push_back(id);
    }
    curl_multi_wakeup(impl_->multi);
}

// The handle is removed from the multi before cleanup, as curl requires. An Active with no handle,
// as made in cancelPending, skips this. onDone is moved out first so it survives the reset of
// transfer.
void HttpEngine::Impl::finish(Active& a, Result result) {
    if (a.easy) {
        curl_multi_remove_handle(multi, a.easy);
        curl_easy_cleanup(a.easy);
        a.easy = nullptr;
    }
    if (a.headers) {
        curl_slist_free_all(a.headers);
        a.headers = nullptr;
    }
    auto done = std::move(a.transfer.onDone);
    a.transfer = Transfer{}; // drop captured owners before the activity ends
    if (done) {
        done(std::move(result));
    }
    RunLoop::main().endActivity();
}

// Swapping the queue out under the lock keeps the slow handle setup unlocked, so start is never
// held up by it.
void HttpEngine::Impl::addPending() {
    std::deque<std::pair<uint64_t, Transfer>> adds;
    {
        std::lock_guard lock(mutex);
        adds.swap(toAdd);
    }
    for (auto& [id, transfer] : adds) {
        auto a = std::make_unique<Active>();
        a->id = id;
        a->transfer = std::move(transfer);
        a->lastArrival = Clock::now();
        CURL* easy = curl_easy_init();
        a->easy = easy;
        curl_easy_setopt(easy, CURLOPT_URL, a->transfer.url.c_str());
        // Only http and https are allowed, for redirect targets too, and at most 5 redirects are
        // followed.
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
        // Stops curl from using signals for name-lookup timeouts, which a threaded program needs.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        if (a->transfer.acceptEncoded) {
            curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, ""); // whatever curl can decode
        }
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, a->errorBuffer);
        // This is how run gets from a finished easy handle back to its Active.
        curl_easy_setopt(easy, CURLOPT_PRIVATE, a.get());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBodyBytes);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, a.get());
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeaderLine);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, a.get());
        if (a->transfer.onProgress) {
            curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onTransferInfo);
            curl_easy_setopt(easy, CURLOPT_XFERINFODATA, a.get());
        }
        // Example: 2.5 seconds becomes 2500 ms; 0 sets no limit.
        if (a->transfer.timeoutSeconds > 0) {
            curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                             static_cast<long>(a->transfer.timeoutSeconds * 1000));
        }
        if (a->transfer.stallSeconds > 0) {
            // A trickle is a stall too; endStalled() sees silence at once, which curl's speed
            // over its last seconds would only show seconds later.
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
            // At least one second, because a stall time of 0.5 would otherwise truncate to 0.
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME,
                             std::max(1L, static_cast<long>(a->transfer.stallSeconds)));
            // The connect phase is limited by the same stall time.
            curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                             static_cast<long>(a->transfer.stallSeconds * 1000));
        }
        for (const auto& h : a->transfer.headers) {
            a->headers = curl_slist_append(a->headers, h.c_str());
        }
        if (a->headers) {
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, a->headers);
        }
        // Taken before the move, which leaves a empty.
        Active& ref = *a;
        active.emplace(id, std::move(a));
        // Even when curl refuses the handle, the transfer ends through finish, so onDone runs and
        // the activity ends.
        if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
            Result r;
            r.error = NetError{NetError::Code::Other, 0, "could not start the transfer"};
            finish(ref, std::move(r));
            active.erase(id);
        }
    }
}

// A transfer still in toAdd was started after this round's addPending; it is finished without ever
// getting a handle. A running one is finished as Cancelled. An id found in neither place has
// already ended and is ignored.
void HttpEngine::Impl::cancelPending() {
    std::vector<uint64_t> ids;
    std::vector<std::pair<uint64_t, Transfer>> notStarted;
    {
        std::lock_guard lock(mutex);
        ids.swap(toCancel);
        for (uint64_t id : ids) {
            auto it = std::find_if(toAdd.begin(), toAdd.end(),
                                   [id](const auto& p) { return p.first == id; });
            if (it != toAdd.end()) {
                notStarted.push_back(std::move(*it));
                toAdd.erase(it);
            }
        }
    }
    Result cancelled;
    cancelled.error = NetError{NetError::Code::Cancelled, 0, "cancelled"};
    for (auto& [id, transfer] : notStarted) {
        // A bare Active with no easy handle: finish only runs onDone and ends the activity.
        Active a;
        a.transfer = std::move(transfer);
        finish(a, cancelled);
    }
    for (uint64_t id : ids) {
        auto it = active.find(id);
        if (it != active.end()) {
            finish(*it->second, cancelled);
            active.erase(it);
        }
    }
}

// Ends the transfers that received nothing for their stall time; answers the milliseconds
// until the next one would be due (at most kMaxPollMs).
int HttpEngine::Impl::endStalled() {
    const auto now = Clock::now();
    auto wait = std::chrono::milliseconds(kMaxPollMs);
    std::vector<uint64_t> stalled;
    for (const auto& [id, a] : active) {
        if (a->transfer.stallSeconds <= 0) {
            continue;
        }
        // Example: with stallSeconds 30 and the last byte 29.2 s ago, the transfer is due in 0.8
        // s, so the wait drops to 800 ms. With 12 s left, the wait stays at kMaxPollMs.
        const auto due =
            a->lastArrival + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(a->transfer.stallSeconds));
        if (due <= now) {
            stalled.push_back(id);
        } else {
            wait = std::min(wait, std::chrono::ceil<std::chrono::milliseconds>(due - now));
        }
    }
    for (uint64_t id : stalled) {
        auto it = active.find(id);
        Result r;
        // The status is 0 if no status line arrived. The URL reported is the requested one, not
        // curl's effective URL.
        curl_easy_getinfo(it->second->easy, CURLINFO_RESPONSE_CODE, &r.status);
        r.contentRange = it->second->contentRange;
        r.effectiveURL = it->second->transfer.url;
        r.error =
            NetError{NetError::Code::Timeout, r.status, "nothing arrived within the stall time"};
        finish(*it->second, std::move(r));
        active.erase(it);
    }
    return static_cast<int>(wait.count());
}

// New transfers are added before cancels are applied. A start and a cancel queued in the same
// round therefore find the transfer in active.
void HttpEngine::Impl::run() {
    workerId = std::this_thread::get_id();
    for (;;) {
        addPending();
        cancelPending();
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        // Only CURLMSG_DONE messages are handled; each one ends its transfer here.
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) {
                continue;
            }
            Active* a = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&a));
            Result r;
            curl_easy_getinfo(a->easy, CURLINFO_RESPONSE_CODE, &r.status);
            const char* type = nullptr;
            curl_easy_getinfo(a->easy, CURLINFO_CONTENT_TYPE, &type);
            if (type) {
                r.contentType = type;
            }
            r.contentRange = a->contentRange;
            const char* effective = nullptr;
            curl_easy_getinfo(a->easy, CURLINFO_EFFECTIVE_URL, &effective);
            r.effectiveURL = effective ? effective : a->transfer.url;
            CURLcode code = msg->data.result;
            if (code != CURLE_OK) {
                // A write aborted by onBody also ends with a curl error; aborted tells it apart
                // from a network failure.
                if (a->aborted) {
                    r.error = NetError{NetError::Code::Other, r.status, "stopped by the receiver"};
                } else {
                    r.error = errorFor(code, a->errorBuffer);
                }
                // The error carries the status too, which is 0 when no reply arrived.
                r.error->httpStatus = r.status;
            }
            uint64_t id = a->id;
            finish(*a, std::move(r));
            active.erase(id);
        }
        // Blocks until curl has socket work, start or cancel calls curl_multi_wakeup, or the next
        // stall deadline arrives.
        curl_multi_poll(multi, nullptr, 0, endStalled(), nullptr);
    }
}
