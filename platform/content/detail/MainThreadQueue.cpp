#include "platform/content/detail/MainThreadQueue.h"

namespace Platform::Content::detail {

void MainThreadQueue::Push(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        work_.push_back(std::move(work));
    }
    arrived_.notify_all();
}

void MainThreadQueue::Pump() {
    for (;;) {
        std::function<void()> w;
        {
            std::lock_guard lock(mutex_);
            if (work_.empty()) return;
            w = std::move(work_.front());
            work_.pop_front();
        }
        w();
    }
}

void MainThreadQueue::WaitForWork(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, timeout, [&] { return !work_.empty(); });
}

}  // namespace Platform::Content::detail
