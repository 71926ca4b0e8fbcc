/*
 * Wraps one function as an operation. main runs it once, then empties it so its captures are
 * released at once.
 */
#include "platform/foundation/NSBlockOperation.h"

#include <utility>

std::shared_ptr<NSBlockOperation>
NSBlockOperation::blockOperationWithBlock(std::function<void()> block) {
    return std::make_shared<NSBlockOperation>(std::move(block));
}

NSBlockOperation::NSBlockOperation(std::function<void()> block) : block_(std::move(block)) {}

void NSBlockOperation::main() {
    if (block_) {
        block_();
    }
    block_ = nullptr;
}
