#pragma once
// Work handed to the main thread from any thread (the downloader's threads hand
// over the results of transfers): pushed from anywhere, run on the main thread
// at its next frame or inside a wait for an operation, in the order pushed.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace Platform::Content::detail {

class MainThreadQueue {
public:
    // Any thread.
    void Push(std::function<void()> work);
    // Main thread: runs the queued work, and what that work pushes, until none is left.
    void Pump();
    // Main thread: returns once work is queued, or after `timeout`.
    void WaitForWork(std::chrono::milliseconds timeout);

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::function<void()>> work_;
};

}  // namespace Platform::Content::detail
