#pragma once
// The worker threads of the app: work queued here runs on one of a few real
// threads, never on the main thread, and the caller never waits for it. Work
// must not touch scene objects; it hands results to the main thread with
// MainThread::Post. An error leaving a work item is written to the log.
#include <functional>

namespace Platform {

class ThreadPool {
public:
    static void QueueUserWorkItem(std::function<void()> work);
    // Blocks until every queued item has run (tests and shutdown).
    static void WaitIdle();
    // Work items that have run since the start (tests).
    static long long Completed();
};

}  // namespace Platform
