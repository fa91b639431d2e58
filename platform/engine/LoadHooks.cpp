#include "platform/engine/LoadHooks.h"

#include <mutex>
#include <vector>

#include "platform/engine/Log.h"

namespace Platform {

namespace {

struct Hook {
    LoadHookPoint point;
    String name;
    std::function<void()> fn;
};

std::mutex& HooksMutex() {
    static std::mutex m;
    return m;
}

std::vector<Hook>& Hooks() {
    static std::vector<Hook> hooks;
    return hooks;
}

}  // namespace

void LoadHooks::Register(LoadHookPoint point, const String& name, std::function<void()> hook) {
    if (!hook) throw ArgumentNullException("hook");
    std::lock_guard lock(HooksMutex());
    Hooks().push_back({point, name, std::move(hook)});
}

void LoadHooks::Run(LoadHookPoint point) {
    std::vector<Hook> due;
    {
        std::lock_guard lock(HooksMutex());
        for (const auto& h : Hooks())
            if (h.point == point) due.push_back(h);
    }
    for (auto& h : due) {
        try {
            h.fn();
        } catch (const std::exception& e) {
            Log::Write(LogType::Exception, String("Load hook ") + h.name + String(" failed: ") + String(e.what()));
        }
    }
}

int32_t LoadHooks::Count(LoadHookPoint point) {
    std::lock_guard lock(HooksMutex());
    int32_t n = 0;
    for (const auto& h : Hooks())
        if (h.point == point) ++n;
    return n;
}

void LoadHooks::Clear() {
    std::lock_guard lock(HooksMutex());
    Hooks().clear();
}

}  // namespace Platform
