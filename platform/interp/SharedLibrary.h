#pragma once
// A shared library opened from bytes held in memory: the bytes go into an
// anonymous sealed memory file (memfd) and are opened through /proc/self/fd,
// so they are never written to a file on disk. The handle closes the library
// unless Keep() was called (a library whose types were registered stays loaded).
#include <cstdint>
#include <span>
#include <string>
#include <utility>

namespace Platform::Interp {

class SharedLibrary {
public:
    // Throws BadImageFormatException (see CodeUnitLoader.h) when the bytes are
    // not an ELF shared library for this machine or the dynamic loader refuses them.
    static SharedLibrary FromBytes(std::span<const uint8_t> bytes);
    // The same for a library file, for comparisons and tools.
    static SharedLibrary FromFile(const std::string& path);
    // Whether the bytes (checked as FromBytes checks them) are a library whose
    // dynamic symbol table defines the function `symbol`, read without loading
    // it, so that none of its code runs. Throws as FromBytes for bad bytes.
    static bool Exports(std::span<const uint8_t> bytes, const char* symbol);

    SharedLibrary(SharedLibrary&& other) noexcept
        : handle_(std::exchange(other.handle_, nullptr)), fd_(std::exchange(other.fd_, -1)) {}
    SharedLibrary& operator=(SharedLibrary&& other) noexcept;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    ~SharedLibrary();

    // An exported symbol, or null.
    void* Symbol(const char* name) const;
    // Leaves the library loaded for the rest of the process.
    void Keep() noexcept {
        handle_ = nullptr;
        fd_ = -1;  // its memory file too: see fd_
    }

    // Largest accepted library: bounds the memory a hostile download can take.
    static constexpr size_t kMaxBytes = size_t{256} << 20;

private:
    SharedLibrary(void* handle, int fd) : handle_(handle), fd_(fd) {}
    void Close() noexcept;
    void* handle_ = nullptr;
    // The memory file the library was opened from. The dynamic loader knows a
    // library by the path it was opened with, "/proc/self/fd/N": while a library
    // of that path is loaded, N must not name another file, so the file stays
    // open as long as the library is in memory.
    int fd_ = -1;
};

}  // namespace Platform::Interp
