/*
 * Exercises RunLoop::main() on the test thread. Work is queued with dispatch, dispatchMain or
 * dispatchAfter, timers are added with a date, and the loop is then driven by runOnce, runUntil
 * with a time limit, or run until stop. The tests show that due work runs by date and then in the
 * order added. isIdle counts queued work and live ActivityTokens but not pending timers. The clock
 * can be advanced to bring timers due. Each test starts by draining, since the loop is shared
 * across tests.
 */
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// Leaves nothing queued for the next test.
void drain() {
    // Limits the wait to 1 s, so leftovers that never go idle cannot hang the next test.
    RunLoop::main().runUntil([] { return RunLoop::main().isIdle(); }, 1);
}

TEST(RunLoop, WorkFromWorkersRunsOnTheMainThread) {
    drain();
    auto& loop = RunLoop::main();
    // The checks below compare against this thread, so it is made the loop's main thread first.
    loop.adoptCurrentThreadAsMain();
    std::atomic<int> onMain{0};
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i) {
        workers.emplace_back([&] {
            EXPECT_FALSE(loop.isMainThread());
            for (int n = 0; n < 25; ++n) {
                // Adds 1 when run on the main thread and 1000 otherwise, so any off-main run
                // pushes the total past 100 (one such run gives 1099).
                dispatchMain([&] { onMain += loop.isMainThread() ? 1 : 1000; });
            }
        });
    }
    for (auto& w : workers) {
        w.join();
    }
    EXPECT_TRUE(loop.runUntil([&] { return onMain.load() >= 100; }, 5));
    // 4 workers times 25 dispatches gives exactly 100 when every block ran on the main thread.
    EXPECT_EQ(onMain.load(), 100);
}

TEST(RunLoop, DelayedWorkRunsByDateThenByOrderAdded) {
    drain();
    auto& loop = RunLoop::main();
    std::string order;
    loop.dispatchAfter(0.06, [&] { order += "c"; });
    loop.dispatchAfter(0.02, [&] { order += "a"; });
    const double date = RunLoop::now() + 0.04;
    // Two timers share one date and must run in the order they were added.
    loop.addTimer(date, [&] { order += "b1"; });
    loop.addTimer(date, [&] { order += "b2"; });
    loop.dispatch([&] { order += "q"; });
    EXPECT_TRUE(loop.runUntil([&] { return order.size() >= 7; }, 5));
    // Immediate work runs first, then a at 0.02 s, b1 and b2 at 0.04 s, and c at 0.06 s. Together
    // that makes 7 characters, the length runUntil waits for.
    EXPECT_EQ(order, "qab1b2c");
}

TEST(RunLoop, AnAdvancedClockBringsTimersDueWithoutWaiting) {
    drain();
    auto& loop = RunLoop::main();
    bool ran = false;
    const double date = RunLoop::now() + 3600;
    loop.addTimer(date, [&] { ran = true; });
    // The timer is an hour away, so one round runs nothing.
    loop.runOnce();
    EXPECT_FALSE(ran);
    loop.advanceClock(-7200); // the clock never goes back
    // Still before the date, so the negative advance did not move the clock.
    EXPECT_LT(RunLoop::now(), date);
    loop.advanceClock(3600);
    EXPECT_GE(RunLoop::now(), date);
    // runOnce answers true because the due timer ran in that round.
    EXPECT_TRUE(loop.runOnce());
    EXPECT_TRUE(ran);
}

TEST(RunLoop, CancelledTimerNeverRuns) {
    drain();
    auto& loop = RunLoop::main();
    bool ran = false, later = false;
    auto id = loop.addTimer(RunLoop::now() + 0.01, [&] { ran = true; });
    // The later timer gives runUntil an end point well after the cancelled timer's date.
    loop.dispatchAfter(0.05, [&] { later = true; });
    loop.cancelTimer(id);
    loop.cancelTimer(id); // twice is harmless
    EXPECT_TRUE(loop.runUntil([&] { return later; }, 5));
    EXPECT_FALSE(ran);
}

TEST(RunLoop, RunUntilAnswersFalseWhenThePredicateNeverHolds) {
    drain();
    const double start = RunLoop::now();
    EXPECT_FALSE(RunLoop::main().runUntil([] { return false; }, 0.1));
    const double elapsed = RunLoop::now() - start;
    EXPECT_GE(elapsed, 0.1);
    // The upper bound keeps a limit that is ignored, or a loop that never returns, from passing.
    EXPECT_LT(elapsed, 2.0);
}

TEST(RunLoop, RunUntilSeesStateChangedOnAnotherThread) {
    drain();
    std::atomic<bool> flag{false};
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        flag = true;
    });
    const double start = RunLoop::now();
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return flag.load(); }, 5));
    // The predicate is rechecked while nothing is queued, so the change is seen well within 1 s
    // rather than only at the limit.
    EXPECT_LT(RunLoop::now() - start, 1.0);
    worker.join();
}

TEST(RunLoop, IdleCountsQueuedWorkAndActivitiesButNotTimers) {
    drain();
    auto& loop = RunLoop::main();
    EXPECT_TRUE(loop.isIdle());
    bool fired = false;
    // A timer 30 s away keeps the loop idle.
    loop.dispatchAfter(30, [&] { fired = true; });
    EXPECT_TRUE(loop.isIdle());

    loop.dispatch([] {});
    EXPECT_FALSE(loop.isIdle());
    // runOnce answers true because it ran the queued block.
    EXPECT_TRUE(loop.runOnce());
    EXPECT_TRUE(loop.isIdle());

    std::atomic<bool> release{false};
    std::thread worker;
    {
        auto token = std::make_shared<ActivityToken>();
        EXPECT_FALSE(loop.isIdle());
        // The worker holds its own copy of the token, so the loop stays busy after this scope's
        // copy ends and becomes idle only when the worker resets it.
        worker = std::thread([&release, token]() mutable {
            while (!release) {
                std::this_thread::yield();
            }
            token.reset();
        });
    }
    EXPECT_FALSE(loop.runUntil([&] { return loop.isIdle(); }, 0.05));
    release = true;
    EXPECT_TRUE(loop.runUntil([&] { return loop.isIdle(); }, 5));
    worker.join();
    // The 30 s timer never came due during the test.
    EXPECT_FALSE(fired);
}

TEST(RunLoop, RunStopsWhenAskedFromQueuedWork) {
    drain();
    auto& loop = RunLoop::main();
    int ran = 0;
    loop.dispatchAfter(0.01, [&] { ++ran; });
    // run() returns only after this block calls stop, after the first timer has run once.
    loop.dispatchAfter(0.02, [&] { loop.stop(); });
    loop.run();
    EXPECT_EQ(ran, 1);
}

TEST(RunLoop, WorkQueuedByWorkWaitsForTheNextRound) {
    drain();
    auto& loop = RunLoop::main();
    int inner = 0;
    // The inner dispatch is queued while a round is running, so that round does not run it.
    loop.dispatch([&] { loop.dispatch([&] { ++inner; }); });
    EXPECT_TRUE(loop.runOnce());
    EXPECT_EQ(inner, 0);
    EXPECT_TRUE(loop.runOnce());
    EXPECT_EQ(inner, 1);
    // Nothing is left to run, so runOnce answers false.
    EXPECT_FALSE(loop.runOnce());
}

} // namespace
