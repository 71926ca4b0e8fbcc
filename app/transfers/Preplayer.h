#pragma once
// Plays tones for the user to hear before installing one: a tone on the device as a system
// sound, or a remote tone fetched on the player's own queue (kept as a pretone).
// Called on the main thread.
#include "app/transfers/RemotePlayOpertion.h"
#include "platform/foundation/NSOperationQueue.h"

#include <memory>
#include <string>

class Preplayer {
public:
    static std::shared_ptr<Preplayer> shared();
    // Tests: the next shared() is a new player.
    static void resetSharedForTesting();

    // Returns at once while the sound plays; a file that is missing or no sound plays nothing.
    static void playLocalFile(const std::string& path);

    // Cancels the previous preview and queues a new one; returns at once.
    void playOnline(const std::string& urlStr, bool needPlay);

    const std::shared_ptr<NSOperationQueue>& mOperationQueue() const { return mOperationQueue_; }
    // Without a queue no preview starts.
    void setMOperationQueue(std::shared_ptr<NSOperationQueue> queue) {
        mOperationQueue_ = std::move(queue);
    }
    // The most recently started preview; absent before the first.
    const std::shared_ptr<RemotePlayOpertion>& mCurrentOperation() const {
        return mCurrentOperation_;
    }
    void setMCurrentOperation(std::shared_ptr<RemotePlayOpertion> operation) {
        mCurrentOperation_ = std::move(operation);
    }

    Preplayer(); // use shared()

private:
    std::shared_ptr<NSOperationQueue> mOperationQueue_;
    std::shared_ptr<RemotePlayOpertion> mCurrentOperation_;
};
