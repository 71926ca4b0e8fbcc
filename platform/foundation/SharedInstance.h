#pragma once
// The one object behind a class's shared(): made on first use, safe from any thread. Tests
// forget it between cases (resetForTesting) so that nothing one case did — lists it made,
// delegates it registered — is still alive and answering in the next.
#include <memory>
#include <mutex>

template <class T> class SharedInstance {
public:
    template <class Make> std::shared_ptr<T> get(Make&& make) {
        std::lock_guard lock(mutex_);
        if (!instance_) {
            instance_ = make();
        }
        return instance_;
    }

    void resetForTesting() {
        std::shared_ptr<T> old; // destroyed outside the lock: it may ask for shared() again
        std::lock_guard lock(mutex_);
        old = std::move(instance_);
    }

private:
    std::mutex mutex_;
    std::shared_ptr<T> instance_;
};
