/*
 * Exercises NSOperationQueue from the calling thread: operations are added, optionally held or
 * cancelled, and then awaited through the queue, the operation itself or the main RunLoop. Probe
 * and Counting record from inside main() what the worker saw, in atomics that the test thread
 * reads after the wait returns. The tests show that queued operations count as activities of
 * RunLoop::main(), so a loop waiting for idle keeps waiting until they finish. Queue destruction
 * lets the running operation finish uncancelled and finishes the waiting ones without starting
 * them. An NSBlockOperation's captured state must be released before waitUntilFinished returns.
 */
#include "platform/foundation/NSOperationQueue.h"
#include "platform/foundation/NSBlockOperation.h"
#include "platform/foundation/NSOperation.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Runs its body on the worker; optionally holds until released.
class Probe : public NSOperation {
public:
    // Set last in main(), so a true value means the whole body ran, including the cancel check.
    std::atomic<bool> ran{false};
    std::atomic<bool> sawCancel{false};
    std::atomic<bool> started{false};
    // Defaults to true so an unheld Probe returns at once. Tests clear it before adding the
    // operation to keep a worker busy.
    std::atomic<bool> release{true};
    std::thread::id thread;

    void main() override {
        started = true;
        thread = std::this_thread::get_id();
        // Polls both flags every millisecond, so either releasing or cancelling ends the hold.
        while (!release && !isCancelled()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Read after the wait, so it reports a cancel that arrived while the operation was held.
        sawCancel = isCancelled();
        ran = true;
    }
};

TEST(NSOperationQueue, RunsOperationsOffTheMainThread) {
    NSOperationQueue queue;
    auto op = std::make_shared<Probe>();
    queue.addOperation(op);
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(op->ran);
    EXPECT_TRUE(op->isFinished());
    // Operations run on a worker thread, not on the thread that added them.
    EXPECT_NE(op->thread, std::this_thread::get_id());
}

TEST(NSOperationQueue, CancelledBeforeItStartsNeverRuns) {
    NSOperationQueue queue;
    // With a single slot, the held blocker keeps waiting queued, so the cancel reaches it before
    // it can start.
    queue.setMaxConcurrentOperationCount(1);
    auto blocker = std::make_shared<Probe>();
    blocker->release = false;
    auto waiting = std::make_shared<Probe>();
    queue.addOperation(blocker);
    queue.addOperation(waiting);
    waiting->cancel();
    blocker->release = true;
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_FALSE(waiting->started);
    // A cancelled operation that never started still reaches finished, so waiting on the queue
    // does not hang.
    EXPECT_TRUE(waiting->isFinished());
    EXPECT_TRUE(blocker->ran);
}

TEST(NSOperationQueue, CancelDuringTheRunIsSeenByTheOperation) {
    NSOperationQueue queue;
    auto op = std::make_shared<Probe>();
    op->release = false;
    queue.addOperation(op);
    // Cancels only after the body is running, to test a cancel seen from inside main() rather than
    // one before the start.
    while (!op->started) {
        std::this_thread::yield();
    }
    queue.cancelAllOperations();
    op->waitUntilFinished();
    EXPECT_TRUE(op->ran);
    EXPECT_TRUE(op->sawCancel);
}

TEST(NSOperationQueue, OperationsCountAsActivitiesOfTheMainLoop) {
    // Drains leftovers from earlier tests so that the idle checks below measure only this queue.
    RunLoop::main().runUntil([] { return RunLoop::main().isIdle(); }, 1);
    NSOperationQueue queue;
    auto op = std::make_shared<Probe>();
    op->release = false;
    queue.addOperation(op);
    EXPECT_FALSE(RunLoop::main().isIdle());
    // While the operation is held, the loop is still not idle after 0.05 s, so runUntil answers
    // false.
    EXPECT_FALSE(RunLoop::main().runUntil([] { return RunLoop::main().isIdle(); }, 0.05));
    op->release = true;
    EXPECT_TRUE(RunLoop::main().runUntil([] { return RunLoop::main().isIdle(); }, 5));
    EXPECT_TRUE(op->isFinished());
}

TEST(NSOperationQueue, NeverRunsMoreThanTheMaximumAtOnce) {
    NSOperationQueue queue;
    // The default limit is 2, which the peak check below relies on.
    EXPECT_EQ(queue.maxConcurrentOperationCount(), 2);
    std::atomic<int> now{0}, peak{0};
    struct Counting : NSOperation {
        std::atomic<int>& now;
        std::atomic<int>& peak;
        Counting(std::atomic<int>& n, std::atomic<int>& p) : now(n), peak(p) {}
        void main() override {
            int current = ++now;
            int seen = peak.load();
            // Raises peak to current only when current is higher. On failure compare_exchange_weak
            // reloads seen and the loop checks again. For example, with now at 2 and peak at 1,
            // peak becomes 2.
            while (current > seen && !peak.compare_exchange_weak(seen, current)) {
            }
            // The sleep makes the operations overlap, so the peak reaches the limit rather than
            // staying at 1.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            --now;
        }
    };
    for (int i = 0; i < 8; ++i) {
        queue.addOperation(std::make_shared<Counting>(now, peak));
    }
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(queue.operationCount(), 0);
    EXPECT_GE(peak.load(), 1);
    EXPECT_LE(peak.load(), 2);
}

TEST(NSOperationQueue, DestructionFinishesTheRunningAndDropsTheWaiting) {
    auto running = std::make_shared<Probe>();
    auto waiting = std::make_shared<Probe>();
    {
        NSOperationQueue queue;
        queue.setMaxConcurrentOperationCount(1);
        running->release = false;
        queue.addOperation(running);
        queue.addOperation(waiting);
        while (!running->started) {
            std::this_thread::yield();
        }
        // Releases the running operation 20 ms after the destructor starts waiting, so the wait
        // actually blocks.
        std::thread releaser([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            running->release = true;
        });
        releaser.detach();
    }
    // Destruction waited for the running operation and did not cancel it.
    EXPECT_TRUE(running->ran);
    EXPECT_FALSE(running->sawCancel);
    EXPECT_FALSE(waiting->started);
    EXPECT_TRUE(waiting->isFinished());
    // The queue leaves no activity behind, so the main loop becomes idle again.
    EXPECT_TRUE(RunLoop::main().runUntil([] { return RunLoop::main().isIdle(); }, 1));
}

// What the block captured may hold resources the caller waits to see released (a file, a
// sound); they must be gone by the time the operation is finished.
TEST(NSBlockOperation, RunsItsBlockOnTheWorkerAndReleasesItBeforeFinishing) {
    NSOperationQueue queue;
    auto held = std::make_shared<int>(7);
    // The weak pointer expires only when the block, the last owner of held, is destroyed.
    std::weak_ptr<int> watch = held;
    std::atomic<int> seen{0};
    std::thread::id thread;
    auto op = NSBlockOperation::blockOperationWithBlock([held = std::move(held), &seen, &thread] {
        thread = std::this_thread::get_id();
        seen = *held;
    });
    queue.addOperation(op);
    op->waitUntilFinished();
    EXPECT_EQ(seen, 7);
    EXPECT_NE(thread, std::this_thread::get_id());
    // Checked right after waitUntilFinished, so the block must already be released when the
    // operation counts as finished.
    EXPECT_TRUE(watch.expired());
}

} // namespace
