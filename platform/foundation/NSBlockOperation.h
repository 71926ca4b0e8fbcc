#pragma once
// An operation that runs one function on the queue's worker. What the function holds is
// released before the operation counts as finished, so nothing it captured outlives the
// activity the queue registered for it.
#include "platform/foundation/NSOperation.h"

#include <functional>
#include <memory>

class NSBlockOperation final : public NSOperation {
public:
    static std::shared_ptr<NSBlockOperation> blockOperationWithBlock(std::function<void()> block);

    explicit NSBlockOperation(std::function<void()> block); // use blockOperationWithBlock

    void main() override;

private:
    std::function<void()> block_;
};
