#pragma once
// Long-running operations ticked once per frame by the driver's monitor.
#include <cstdint>
#include <memory>

namespace Orvane::AsyncOperation {

class IAsyncOperation {
public:
    virtual ~IAsyncOperation() = default;
    // Non-zero on a newly registered operation makes the monitor re-sort its list.
    virtual uint32_t Priority() const = 0;
    // Finished: may be dropped.
    virtual bool IsFinish() const = 0;
    // The work is complete.
    virtual bool IsDone() const = 0;
    // Called by the monitor once the operation is done; should make IsFinish true.
    virtual void SetFinish() = 0;
    // Advances the operation by one frame.
    virtual void OnUpdate() = 0;
};

// The ordering the monitor sorts by. Operations that are sorted must implement it;
// comparing one that does not raises InvalidOperationException.
class IComparableOperation {
public:
    virtual ~IComparableOperation() = default;
    // Negative, zero or positive as this sorts before, with or after `other`.
    virtual int CompareTo(const IAsyncOperation& other) const = 0;
};

// Registers an operation with the monitor; it is merged at the start of the next
// tick. Main thread only; a null operation raises ArgumentNullException.
void RegisterOperation(std::shared_ptr<IAsyncOperation> operation);

}  // namespace Orvane::AsyncOperation
