#pragma once
// A test hook in front of every system call of the file layer: it sees the
// operation and the path and may answer an errno value, which the layer then
// treats as the call's own failure. Lets tests reach errors a test machine (or a
// test run as root) cannot produce, such as access denied deep in a tree.
// Set it only while no other thread uses the file layer.
#include <functional>
#include <string_view>

namespace Platform::IO {

enum class FsOp { Stat, List, OpenRead, OpenWrite, MakeFolder, Remove, Rename, Copy };

// Returns 0 to let the call go on, or the errno to fail it with.
using FaultHook = std::function<int(FsOp op, std::string_view nativePath)>;

// Installs `hook` for the scope's lifetime; the previous hook comes back after.
class FaultScope {
public:
    explicit FaultScope(FaultHook hook);
    ~FaultScope();
    FaultScope(const FaultScope&) = delete;
    FaultScope& operator=(const FaultScope&) = delete;

private:
    FaultHook previous_;
};

namespace detail {
extern FaultHook* activeHook;
// The injected errno for this call, or 0.
inline int Injected(FsOp op, std::string_view nativePath) { return activeHook ? (*activeHook)(op, nativePath) : 0; }
}  // namespace detail

}  // namespace Platform::IO
