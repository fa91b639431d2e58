#include "platform/io/FaultInjection.h"

namespace Platform::IO {

namespace detail {
FaultHook* activeHook = nullptr;
}

namespace {
FaultHook current;
}

FaultScope::FaultScope(FaultHook hook) : previous_(std::move(current)) {
    current = std::move(hook);
    detail::activeHook = current ? &current : nullptr;
}

FaultScope::~FaultScope() {
    current = std::move(previous_);
    detail::activeHook = current ? &current : nullptr;
}

}  // namespace Platform::IO
