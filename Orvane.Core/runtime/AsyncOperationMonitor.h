#pragma once
// Internal to Orvane.Core: the monitor behind the driver's per-frame tick.
#include <memory>
#include <vector>

#include "Orvane.Core/runtime/AsyncOperation.h"

namespace Orvane::AsyncOperation {

class AsyncOperationMonitor {
public:
    using List = std::vector<std::shared_ptr<IAsyncOperation>>;

    // Operations being ticked, in tick order; made with room for 512, never replaced.
    static List& operationList();
    // Operations registered since the last tick, in registration order.
    static List& newList();

    static void Register(std::shared_ptr<IAsyncOperation> operation);
    static void Update();
};

}  // namespace Orvane::AsyncOperation
