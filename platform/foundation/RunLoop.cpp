/*
 * Keeps a task queue and a map of timers ordered by (fire date, id), both guarded by one mutex,
 * and runs them on whichever thread pumps the loop. Producers add under the lock, then call
 * wake(), which bumps a serial and notifies the condition variable. Each round runs only the tasks
 * and timers that existed when it began. Task bodies run with the lock released.
 */
#include "platform/foundation/RunLoop.h"

#include "platform/foundation/NSTimer.h"

#include <algorithm>

namespace {
// Longest sleep between rounds: a `done` that watches state of another thread, without any
// work being handed over, is still seen promptly.
constexpr double kMaxSleepSeconds = 0.02;
// What advanceClock() has added to the steady clock.
std::atomic<double> clockAdvance{0};
} // namespace

RunLoop::RunLoop() : mainThread_(std::this_thread::get_id()) {}

RunLoop& RunLoop::main() {
    static RunLoop* loop = new RunLoop(); // never destroyed: workers may outlive main()
    return *loop;
}

double RunLoop::now() {
    using namespace std::chrono;
    // Seconds since the steady clock's epoch plus the total advance. The advance only grows, so
    // the value never decreases.
    return duration<double>(steady_clock::now().time_since_epoch()).count() + clockAdvance.load();
}

void RunLoop::advanceClock(double seconds) {
    if (seconds > 0) {
        clockAdvance.fetch_add(seconds);
        wake();
    }
}

void RunLoop::wake() {
    {
        std::lock_guard lock(mutex_);
        // wait_for's predicate compares this serial with the value read under the same lock, so
        // only a real wake ends the sleep early.
        ++wakeSerial_;
    }
    cv_.notify_all();
}

void RunLoop::dispatch(Task task) {
    if (!task) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(task));
    }
    wake();
}

void RunLoop::dispatchAfter(double seconds, Task task) {
    if (!task) {
        return;
    }
    // A negative delay counts as zero, so the task runs in the next round. The timer id is not
    // kept, so this task cannot be passed to cancelTimer.
    addTimer(now() + std::max(0.0, seconds), std::move(task));
}

uint64_t RunLoop::addTimer(double fireDate, Task task) {
    uint64_t id;
    {
        std::lock_guard lock(mutex_);
        id = nextTimerId_++;
        // The id in the key keeps timers with the same date in the order they were added.
        // timerDates_ maps the id back to its date so that cancelTimer can rebuild the key.
        timers_.emplace(std::make_pair(fireDate, id), std::move(task));
        timerDates_.emplace(id, fireDate);
    }
    wake();
    return id;
}

void RunLoop::addTimer(const std::shared_ptr<NSTimer>& timer, const char*) {
    if (timer) {
        timer->schedule();
    }
}

void RunLoop::cancelTimer(uint64_t id) {
    Task doomed; // destroyed after the lock is released: it may own what cancels timers
    {
        std::lock_guard lock(mutex_);
        auto date = timerDates_.find(id);
        if (date == timerDates_.end()) {
            return;
        }
        auto it = timers_.find({date->second, id});
        if (it != timers_.end()) {
            doomed = std::move(it->second);
            timers_.erase(it);
        }
        timerDates_.erase(date);
    }
}

bool RunLoop::nextTimerDate(double& out) const {
    std::lock_guard lock(mutex_);
    if (timers_.empty()) {
        return false;
    }
    out = timers_.begin()->first.first;
    return true;
}

bool RunLoop::isIdle() const {
    std::lock_guard lock(mutex_);
    return queue_.empty() && activities_.load() == 0;
}

void RunLoop::beginActivity() {
    activities_.fetch_add(1);
}

void RunLoop::endActivity() {
    activities_.fetch_sub(1);
    wake();
}

bool RunLoop::isMainThread() const {
    return mainThread_.load() == std::this_thread::get_id();
}

void RunLoop::adoptCurrentThreadAsMain() {
    mainThread_.store(std::this_thread::get_id());
}

bool RunLoop::runQueued() {
    size_t count;
    {
        std::lock_guard lock(mutex_);
        count = queue_.size();
    }
    // Only what was queued before this round: work queued by the work waits for the next.
    for (size_t i = 0; i < count; ++i) {
        Task task;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty()) {
                break;
            }
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        // Runs without the lock, so the task may dispatch work, add or cancel timers, or call
        // isIdle without deadlock.
        task();
    }
    return count > 0;
}

bool RunLoop::runDueTimers() {
    const double at = now();
    uint64_t lastId;
    {
        std::lock_guard lock(mutex_);
        lastId = nextTimerId_;
    }
    bool ran = false;
    for (;;) {
        Task task;
        {
            std::lock_guard lock(mutex_);
            // Timers added while this round runs (a repeating timer's next firing among
            // them) wait for the next round.
            auto it = std::find_if(timers_.begin(), timers_.end(), [&](const auto& entry) {
                // Stops at the first timer in date order that is either later than `at`, which
                // ends the search, or old enough to run. Due timers added during this round are
                // stepped over.
                return entry.first.first > at || entry.first.second < lastId;
            });
            if (it == timers_.end() || it->first.first > at) {
                break;
            }
            task = std::move(it->second);
            // Removed before it runs, so a cancelTimer from inside the task finds nothing.
            timerDates_.erase(it->first.second);
            timers_.erase(it);
        }
        task();
        ran = true;
    }
    return ran;
}

bool RunLoop::runOnce() {
    adoptCurrentThreadAsMain();
    bool ran = runQueued();
    // runDueTimers is written first so that it runs even when queued work already ran.
    ran = runDueTimers() || ran;
    return ran;
}

bool RunLoop::runUntil(const std::function<bool()>& done, double timeoutSeconds) {
    adoptCurrentThreadAsMain();
    const double deadline = now() + std::max(0.0, timeoutSeconds);
    for (;;) {
        if (done && done()) {
            return true;
        }
        runOnce();
        if (done && done()) {
            return true;
        }
        if (!done && stopped_.load()) {
            return false;
        }
        double t = now();
        if (t >= deadline) {
            return done ? done() : false;
        }
        std::unique_lock lock(mutex_);
        double wakeAt = std::min(deadline, t + kMaxSleepSeconds);
        if (!timers_.empty()) {
            wakeAt = std::min(wakeAt, timers_.begin()->first.first);
        }
        const uint64_t serial = wakeSerial_;
        // There is no sleep when work is already queued or the wake time has passed; the loop goes
        // straight into another round.
        if (queue_.empty() && wakeAt > t) {
            cv_.wait_for(lock, std::chrono::duration<double>(wakeAt - t),
                         [&] { return wakeSerial_ != serial; });
        }
    }
}

void RunLoop::run() {
    adoptCurrentThreadAsMain();
    stopped_.store(false);
    while (!stopped_.load()) {
        // With no `done`, runUntil returns once stopped_ is set, and so does this loop. Otherwise
        // each pass ends after an hour and a new one starts.
        runUntil(nullptr, 3600);
    }
}

void RunLoop::stop() {
    stopped_.store(true);
    wake();
}
