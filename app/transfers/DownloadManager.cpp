/*
 * Owns one download queue, made and started at construction, plus a map from task id to delegate.
 * startTaskForURL builds a resumable request that writes into the cache path and ends in the
 * target path, records the delegate under the request's tag, and queues it. The queue's
 * requestFinished and requestFailed look the delegate up by that same tag. pause cancels by tag
 * and leaves the map as it is. Without a target directory set beforehand, every start is refused.
 */
#include "app/transfers/DownloadManager.h"

#include "app/storage/StoreManager.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/PercentEscapes.h"
#include "platform/foundation/SearchPaths.h"

#include "platform/foundation/SharedInstance.h"

namespace {
SharedInstance<DownloadManager> sharedManager;
} // namespace

std::shared_ptr<DownloadManager> DownloadManager::shared() {
    return sharedManager.get([] { return std::make_shared<DownloadManager>(); });
}

void DownloadManager::resetSharedForTesting() {
    sharedManager.resetForTesting();
}

DownloadManager::DownloadManager() : mNetQueue_(DownloadQueue::queue()) {
    // One failed tone must not take the other downloads down with it.
    mNetQueue_->setShouldCancelAllRequestsOnFailure(false);
    mNetQueue_->go();
}

bool DownloadManager::startTaskForURL(
    const std::string& url, const std::string& fileName,
    const std::shared_ptr<DownloadProgressReceiver>& progressDelegate, int taskID,
    const std::shared_ptr<DownloadManagerDelegate>& delegate) {
    CHIMORA_ASSERT_MAIN_THREAD();
    if (mTargetDirPath_.empty() || !mNetQueue_) {
        return false;
    }
    // The name comes from the catalogue: it must stay one entry of the two directories.
    if (!StoreManager::isSafeFileName(fileName)) {
        return false;
    }
    // With fileName "a.caf", the bytes go to <cache>/a.caf.temp and end at <target>/a.caf. A later
    // start with the same name finds the same temporary file, which resuming relies on.
    const std::string destination = stringByAppendingPathComponent(mTargetDirPath_, fileName);
    const std::string temporary =
        stringByAppendingPathComponent(mCacheDirPath_, fileName + ".temp");

    // Escaped here, so callers pass the catalogue URL as it is.
    auto request = DownloadRequest::requestWithURL(stringByAddingPercentEscapesUsingEncoding(url));
    request->setDelegate(weak_from_this());
    request->setDownloadDestinationPath(destination);
    request->setTemporaryFileDownloadPath(temporary);
    request->setAllowResumeForFileDownloads(true);
    request->setDownloadProgressDelegate(progressDelegate);
    request->setShowAccurateProgress(true);
    request->setShouldContinueWhenAppEntersBackground(true);
    // The task id is the only key: delegate lookup and pause both match on the tag.
    request->setTag(taskID);
    // A reply that cannot be a tone fails and keeps nothing, never reaching the tones.
    request->setMaxFileBytes(StoreManager::kMaxToneFileBytes);
    request->setRequiredLeadingBytes(std::string(StoreManager::kToneFileMagic));

    // A task id started again replaces its earlier delegate, so both requests report to the later
    // one.
    addDelegate(delegate, request);
    mNetQueue_->addOperation(request);
    return true;
}

void DownloadManager::pause(int taskID) {
    CHIMORA_ASSERT_MAIN_THREAD();
    if (!mNetQueue_) {
        return;
    }
    // Copied: cancelling may take the request out of the queue's list.
    const auto requests = mNetQueue_->operations();
    for (const auto& request : requests) {
        if (request->tag() == taskID) {
            // Delegates are cleared before cancelling, so the cancel is not reported back through
            // requestFailed.
            request->clearDelegatesAndCancel();
            return;
        }
    }
}

void DownloadManager::requestFinished(const std::shared_ptr<DownloadRequest>& request) {
    CHIMORA_ASSERT_MAIN_THREAD();
    // A tag with no recorded delegate finishes silently.
    if (auto delegate = getDelegateByRequest(request)) {
        delegate->downloadDone(request->tag());
    }
}

void DownloadManager::requestFailed(const std::shared_ptr<DownloadRequest>& request) {
    CHIMORA_ASSERT_MAIN_THREAD();
    NSLog("Failed: %d", request->tag());
    if (auto delegate = getDelegateByRequest(request)) {
        delegate->downloadFailed(request->tag());
    }
}

void DownloadManager::addDelegate(const std::shared_ptr<DownloadManagerDelegate>& delegate,
                                  const std::shared_ptr<DownloadRequest>& request) {
    mDelegates_[request->tag()] = delegate;
}

std::shared_ptr<DownloadManagerDelegate>
DownloadManager::getDelegateByRequest(const std::shared_ptr<DownloadRequest>& request) const {
    auto it = mDelegates_.find(request->tag());
    return it == mDelegates_.end() ? nullptr : it->second;
}
