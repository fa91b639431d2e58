#include "platform/engine/ThreadPool.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/engine/Log.h"

namespace Platform {

namespace {

constexpr int kWorkers = 2;

// Threads start on first use and are joined when the process ends, after the
// queue has run dry.
class Pool {
public:
    ~Pool() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (auto& t : threads_) t.join();
    }

    void Queue(std::function<void()> work) {
        {
            std::lock_guard lock(mutex_);
            if (threads_.empty())
                for (int i = 0; i < kWorkers; ++i) threads_.emplace_back([this] { Loop(); });
            queue_.push_back(std::move(work));
            ++pending_;
        }
        wake_.notify_one();
    }

    void WaitIdle() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [&] { return pending_ == 0; });
    }

    long long Completed() {
        std::lock_guard lock(mutex_);
        return completed_;
    }

private:
    void Loop() {
        for (;;) {
            std::function<void()> work;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
                if (queue_.empty()) return;
                work = std::move(queue_.front());
                queue_.pop_front();
            }
            try {
                work();
            } catch (const std::exception& e) {
                Log::Write(LogType::Exception, String("Worker task failed: ") + String(e.what()));
            }
            {
                std::lock_guard lock(mutex_);
                --pending_;
                ++completed_;
            }
            idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::thread> threads_;
    int pending_ = 0;
    long long completed_ = 0;
    bool stopping_ = false;
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

}  // namespace

void ThreadPool::QueueUserWorkItem(std::function<void()> work) {
    if (!work) throw ArgumentNullException("work");
    ThePool().Queue(std::move(work));
}

void ThreadPool::WaitIdle() { ThePool().WaitIdle(); }

long long ThreadPool::Completed() { return ThePool().Completed(); }

}  // namespace Platform
