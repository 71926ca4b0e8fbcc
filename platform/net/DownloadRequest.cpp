/*
 * Downloads a URL into a temporary file and, once the file is whole and checked, renames it onto
 * the destination on the main thread, then tells the queue and the delegate. HTTP engine callbacks
 * on a worker thread touch only a DownloadSink, while the request's own fields change on the main
 * thread. Results cross back with dispatchMain and carry the generation they were started under;
 * cancel bumps the generation, so anything still in flight is dropped. A kept temporary file is
 * resumed with a Range request, and a stale range answered with 416 restarts the download from the
 * start once.
 */
#include "platform/net/DownloadRequest.h"

#include "platform/foundation/DeviceFiles.h"
#include "platform/foundation/DeviceHost.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/DownloadProgressReceiver.h"
#include "platform/net/DownloadQueue.h"
#include "platform/net/DownloadRequestDelegate.h"
#include "platform/net/HttpEngine.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

// What the worker thread knows of a running request; the request's own fields are the main
// thread's. A restart hands the sink back to the main thread before a new transfer uses it.
struct DownloadSink {
    std::string url;
    double stallSeconds = 0;
    int64_t maxBytes = 0;
    // The bytes the finished file must begin with; empty means any content.
    std::string leading;
    // The request's generation when this transfer began, echoed back with every result.
    uint64_t generation = 0;
    fs::path temp;
    fs::path dest;
    int64_t offset = 0; // where the requested range starts
    int64_t size = 0;   // bytes in the temporary file once opened
    int fd = -1;
    bool opened = false;
    // These flags are set by the worker just before it stops the transfer, and onDone reads them
    // to choose the error.
    bool fileError = false;
    bool rangeMismatch = false;
    bool tooLarge = false;
    bool wrongKind = false;
    // Set after one restart following a 416, so that a second 416 fails instead of looping.
    bool restarted = false;
    // The bytes already in the file before this transfer; they are added to the engine's counts so
    // that progress covers the whole file.
    std::atomic<int64_t> progressBase{0};
    std::atomic<int> lastPercent{-1};
    // Set on the main thread by cancel and read by the worker callbacks.
    std::atomic<bool> cancelled{false};
};

namespace {

// "bytes 100-199/200" → 100, "bytes */200" → total 200.
bool parseContentRange(const std::string& value, int64_t* start, int64_t* total) {
    long long s = -1, e = -1, t = -1;
    if (std::sscanf(value.c_str(), "bytes %lld-%lld/%lld", &s, &e, &t) >= 2) {
        *start = s;
        *total = t;
        return true;
    }
    // This form carries only the total, so the start becomes -1.
    if (std::sscanf(value.c_str(), "bytes */%lld", &t) == 1) {
        *start = -1;
        *total = t;
        return true;
    }
    return false;
}

int openFile(const fs::path& path, bool append) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC),
                  0644);
}

bool openFor(DownloadSink& sink, long status, const std::string& contentRange) {
    std::error_code ec;
    // Runs on the first 2xx chunk. A 206 must start exactly where the request asked: with an
    // offset of 100, "bytes 100-199/200" is accepted and "bytes 0-199/200" is a mismatch.
    if (status == 206) {
        int64_t start = -1, total = -1;
        if (!parseContentRange(contentRange, &start, &total) || start != sink.offset) {
            sink.rangeMismatch = true;
            return false;
        }
        if (start > 0) {
            // A cancelled earlier attempt may have written past what we asked to skip.
            auto size = fs::file_size(sink.temp, ec);
            if (ec || static_cast<int64_t>(size) < start) {
                sink.rangeMismatch = true;
                return false;
            }
            // With an offset of 100 and a 150-byte file, the file is cut to 100 bytes before
            // appending, and counting starts from 100.
            fs::resize_file(sink.temp, static_cast<uintmax_t>(start), ec);
            sink.fd = ec ? -1 : openFile(sink.temp, true);
            sink.progressBase = start;
            sink.size = start;
        } else {
            sink.fd = openFile(sink.temp, false);
            sink.progressBase = 0;
        }
    } else {
        // A whole body: a server that ignores ranges starts the file over.
        sink.fd = openFile(sink.temp, false);
        sink.progressBase = 0;
    }
    // Set even on failure, so that onDone does not try to create an empty file in its place.
    sink.opened = true;
    if (sink.fd < 0) {
        sink.fileError = true;
        return false;
    }
    return true;
}

// The first bytes of the file: those of this chunk when the file starts in it.
bool beginsWell(const DownloadSink& sink, std::string_view chunk) {
    if (sink.leading.empty() || sink.size >= static_cast<int64_t>(sink.leading.size())) {
        return true;
    }
    // With a 4-byte leading sequence and 2 bytes already written, the chunk's first two bytes are
    // compared with leading bytes 2 and 3; a shorter chunk compares only what it has.
    const size_t at = static_cast<size_t>(sink.size);
    const size_t n = std::min(chunk.size(), sink.leading.size() - at);
    return chunk.substr(0, n) == std::string_view(sink.leading).substr(at, n);
}

bool fileBeginsWith(const fs::path& path, const std::string& leading) {
    if (leading.empty()) {
        return true;
    }
    // This runs on the whole file at the end, which also covers bytes written by an earlier
    // attempt and a file a 416 declared complete; a file shorter than the sequence fails.
    std::ifstream in(path, std::ios::binary);
    std::string head(leading.size(), '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    return in.gcount() == static_cast<std::streamsize>(head.size()) && head == leading;
}

bool closeFile(DownloadSink& sink) {
    if (sink.fd < 0) {
        return true;
    }
    // A failed close is turned into a file error by onDone.
    const bool ok = ::close(sink.fd) == 0;
    sink.fd = -1;
    return ok;
}

} // namespace

std::shared_ptr<DownloadRequest> DownloadRequest::requestWithURL(std::string url) {
    return std::make_shared<DownloadRequest>(std::move(url));
}

DownloadRequest::DownloadRequest(std::string url) : url_(std::move(url)) {}

DownloadRequest::~DownloadRequest() {
    // A request destroyed while it still counts as run-loop activity ends that count here; end
    // clears the flag, so the count is never ended twice.
    if (countsActivity_) {
        RunLoop::main().endActivity();
    }
}

void DownloadRequest::startTransfer() {
    state_ = State::Running;
    uint64_t generation = generation_;
    // Without an explicit temporary path, the destination with ".download" appended is used.
    std::string temporary = temporary_.empty() ? destination_ + ".download" : temporary_;
    std::optional<fs::path> dest, temp;
    if (!destination_.empty()) {
        dest = platform::deviceHost().hostPath(destination_);
        temp = platform::deviceHost().hostPath(temporary);
    }
    // A missing destination or an unmappable path fails through complete, dispatched to the main
    // thread like every other result and tagged with the captured generation, so a cancel before
    // then drops it.
    if (!dest || !temp) {
        NetError e{NetError::Code::File, 0, "no usable destination or temporary path"};
        dispatchMain(
            [self = shared_from_this(), generation, e] { self->complete(generation, e, 0); });
        return;
    }
    sink_ = std::make_shared<DownloadSink>();
    sink_->url = url_;
    sink_->stallSeconds = timeOutSeconds_;
    sink_->maxBytes = maxFileBytes_;
    sink_->leading = requiredLeadingBytes_;
    sink_->generation = generation;
    sink_->temp = *temp;
    sink_->dest = *dest;
    std::error_code ec;
    // A non-empty kept file sets the resume offset to its size; a missing or empty one starts from
    // 0.
    if (allowResume_) {
        auto size = fs::file_size(*temp, ec);
        if (!ec && size > 0) {
            sink_->offset = static_cast<int64_t>(size);
        }
    }
    startEngine(sink_->offset > 0);
}

void DownloadRequest::startEngine(bool resume) {
    auto self = shared_from_this();
    auto sink = sink_;
    HttpEngine::Transfer t;
    t.url = sink->url;
    t.stallSeconds = sink->stallSeconds;
    t.acceptEncoded = false;
    if (resume) {
        // An offset of 100 asks for "bytes=100-".
        t.headers.push_back("Range: bytes=" + std::to_string(sink->offset) + "-");
    }
    t.onBody = [sink](long status, const std::string& contentRange, std::string_view chunk) {
        if (sink->cancelled) {
            return false;
        }
        if (status < 200 || status > 299) {
            return true; // an error page is read and dropped, never written
        }
        if (!sink->opened && !openFor(*sink, status, contentRange)) {
            return false;
        }
        // size includes the resumed bytes, so the limit applies to the whole file: with a limit of
        // 1000, 900 bytes held and a 200-byte chunk, the transfer stops as too large.
        if (sink->maxBytes > 0 &&
            sink->size + static_cast<int64_t>(chunk.size()) > sink->maxBytes) {
            sink->tooLarge = true;
            return false;
        }
        if (!beginsWell(*sink, chunk)) {
            sink->wrongKind = true;
            return false;
        }
        if (!platform::writeToDevice(sink->fd, sink->temp, chunk)) {
            sink->fileError = true;
            return false;
        }
        sink->size += static_cast<int64_t>(chunk.size());
        return true;
    };
    t.onProgress = [self, sink](int64_t received, int64_t expected) {
        if (expected <= 0) {
            return;
        }
        int64_t base = sink->progressBase;
        // With base 100 and 50 of 100 bytes received, (100+50)*100/(100+100) gives 75 percent;
        // only a change in the whole percent is posted to the main thread.
        int percent = static_cast<int>((base + received) * 100 / (base + expected));
        if (sink->lastPercent.exchange(percent) == percent) {
            return;
        }
        float fraction = static_cast<float>(base + received) / static_cast<float>(base + expected);
        dispatchMain([self, generation = sink->generation, fraction] {
            // Progress from an earlier generation, or arriving after the request has ended, is
            // dropped.
            if (generation != self->generation_ || self->state_ != State::Running) {
                return;
            }
            if (auto receiver = self->progress_.lock()) {
                receiver->setProgress(self, fraction);
            }
        });
    };
    t.onDone = [self, sink](HttpEngine::Result r) {
        // The file is closed before anything else, even when the request was cancelled.
        if (!closeFile(*sink)) {
            sink->fileError = true;
        }
        // cancel has already ended the request, so nothing more is reported.
        if (sink->cancelled) {
            return;
        }
        std::optional<NetError> error;
        std::error_code ec;
        bool ok2xx = r.status >= 200 && r.status <= 299;
        if (sink->tooLarge || sink->wrongKind) {
            fs::remove(sink->temp, ec); // nothing in it is worth resuming
            error = sink->tooLarge
                        ? NetError{NetError::Code::TooLarge, r.status, "the file is too large"}
                        : NetError{NetError::Code::UnexpectedContent, r.status,
                                   "the reply is not the kind of file asked for"};
        } else if (sink->rangeMismatch) {
            fs::remove(sink->temp, ec); // useless for resuming; the next attempt starts over
            error =
                NetError{NetError::Code::Other, r.status, "the reply did not continue the file"};
        } else if (sink->fileError) {
            error = NetError{NetError::Code::File, r.status, "could not write the temporary file"};
        } else if (r.error) {
            error = std::move(r.error);
        } else if (ok2xx) {
            if (!sink->opened) { // an empty body still makes a file
                // A 206 with no body opens in append mode and keeps the bytes already there; any
                // other 2xx truncates to an empty file.
                int fd = openFile(sink->temp, r.status == 206);
                if (fd < 0 || ::close(fd) != 0) {
                    error = NetError{NetError::Code::File, r.status, "could not create the file"};
                }
            }
        } else if (r.status == 416 && sink->offset > 0) {
            int64_t start = -1, total = -1;
            if (parseContentRange(r.contentRange, &start, &total) && total == sink->offset) {
                r.status = 200; // the temporary file already holds the whole file
            } else if (!sink->restarted) {
                dispatchMain([self, generation = sink->generation] {
                    self->restartAfterStaleRange(generation);
                });
                return;
            } else {
                error = NetError{NetError::Code::HttpStatus, r.status, "range not satisfiable"};
            }
        } else {
            error = NetError{NetError::Code::HttpStatus, r.status,
                             "the server answered with status " + std::to_string(r.status)};
        }
        // Also what no chunk was counted for: a kept file that a 416 declared complete.
        if (!error && sink->maxBytes > 0 &&
            fs::file_size(sink->temp, ec) > static_cast<uintmax_t>(sink->maxBytes)) {
            fs::remove(sink->temp, ec);
            error = NetError{NetError::Code::TooLarge, r.status, "the file is too large"};
        }
        if (!error && !fileBeginsWith(sink->temp, sink->leading)) {
            fs::remove(sink->temp, ec);
            error = NetError{NetError::Code::UnexpectedContent, r.status,
                             "the file is not the kind asked for"};
        }
        // The final status goes along even on failure, so status_ reflects the last answer.
        dispatchMain([self, generation = sink->generation, error = std::move(error),
                      status = r.status] { self->complete(generation, error, status); });
    };
    transferId_ = HttpEngine::shared().start(std::move(t));
}

// On the main thread, where a cancel is decided: a request cancelled while the 416 was on
// its way starts nothing more.
void DownloadRequest::restartAfterStaleRange(uint64_t generation) {
    if (generation != generation_ || state_ != State::Running) {
        return;
    }
    std::error_code ec;
    // The same sink and generation are reused, since the previous transfer has finished and closed
    // its file; restarted keeps a second 416 from restarting again.
    fs::remove(sink_->temp, ec);
    sink_->restarted = true;
    sink_->offset = 0;
    sink_->size = 0;
    sink_->opened = false;
    startEngine(false);
}

void DownloadRequest::complete(uint64_t generation, std::optional<NetError> error, long status) {
    CHIMORA_ASSERT_MAIN_THREAD();
    if (generation != generation_ || state_ != State::Running) {
        return; // cancelled while the result was on its way
    }
    status_ = status;
    if (!error) {
        // rename replaces an older file at the destination in one step: never a partial file.
        std::error_code ec;
        fs::rename(sink_->temp, sink_->dest, ec);
        if (ec) {
            error = NetError{NetError::Code::File, status,
                             "could not move the file into place: " + ec.message()};
        }
    }
    end(error ? State::Failed : State::Finished, std::move(error));
}

void DownloadRequest::end(State state, std::optional<NetError> error) {
    // Keeps the request alive while the queue and the delegate may drop their references to it.
    auto self = shared_from_this();
    state_ = state;
    error_ = std::move(error);
    auto queue = queue_.lock();
    if (queue) {
        // The queue hears first, then the delegate, and only after that may a failure cancel the
        // rest of the queue; this request is already marked ended, so a cancel reaching it returns
        // at once.
        queue->requestEnded(self);
    }
    if (auto delegate = delegate_.lock()) {
        if (state == State::Finished) {
            delegate->requestFinished(self);
        } else {
            delegate->requestFailed(self);
        }
    }
    if (queue && state == State::Failed && queue->shouldCancelAllRequestsOnFailure()) {
        queue->cancelAllOperations();
    }
    if (countsActivity_) {
        countsActivity_ = false;
        RunLoop::main().endActivity();
    }
}

void DownloadRequest::cancel() {
    CHIMORA_ASSERT_MAIN_THREAD();
    // Only a waiting or running request can be cancelled; one that has finished, failed or been
    // cancelled is left as it is.
    if (state_ != State::Waiting && state_ != State::Running) {
        return;
    }
    // The new generation makes every result and progress update already posted for this request
    // stale.
    ++generation_;
    if (sink_) {
        sink_->cancelled = true;
    }
    if (transferId_ != 0) {
        HttpEngine::shared().cancel(transferId_);
    }
    end(State::Cancelled, NetError{NetError::Code::Cancelled, 0, "cancelled"});
}

void DownloadRequest::clearDelegatesAndCancel() {
    // Dropping the delegate and the progress receiver first means the cancellation is reported to
    // no one.
    delegate_.reset();
    progress_.reset();
    cancel();
}
