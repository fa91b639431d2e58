#include "platform/engine/detail/EngineCore.h"

namespace Platform {

void MainThread::Post(std::function<void()> work) {
    if (!work) throw ArgumentNullException("work");
    auto& s = EngineCore::S();
    std::lock_guard lock(s.postMutex);
    s.posts.push_back(std::move(work));
}

bool MainThread::IsCurrent() { return EngineCore::S().mainThread == std::this_thread::get_id(); }

void MainThread::Drain() {
    auto& s = EngineCore::S();
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(s.postMutex);
        batch.swap(s.posts);
    }
    for (auto& w : batch) {
        try {
            w();
        } catch (const std::exception& e) {
            Log::Exception(e);
        } catch (...) {
            EngineCore::LogUnknownError(nullptr);
        }
    }
}

}  // namespace Platform
