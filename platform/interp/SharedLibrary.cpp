#include "platform/interp/SharedLibrary.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <system_error>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/interp/CodeUnitLoader.h"

namespace Platform::Interp {

namespace {

#if defined(__x86_64__)
constexpr uint16_t kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr uint16_t kMachine = EM_AARCH64;
#else
#error "no ELF machine number for this target"
#endif

[[noreturn]] void Bad(const std::string& why) { throw BadImageFormatException(String(why)); }

// The header checks the dynamic loader would make late or not at all: a
// library of this machine's class, byte order and architecture.
void CheckElf(std::span<const uint8_t> bytes) {
    if (bytes.empty()) Bad("Code unit bytes are empty.");
    if (bytes.size() > SharedLibrary::kMaxBytes) Bad("Code unit bytes are larger than the accepted maximum.");
    Elf64_Ehdr h;
    if (bytes.size() < sizeof h || std::memcmp(bytes.data(), ELFMAG, SELFMAG) != 0)
        Bad("Code unit bytes are not a shared library.");
    std::memcpy(&h, bytes.data(), sizeof h);
    if (h.e_ident[EI_CLASS] != ELFCLASS64 || h.e_ident[EI_DATA] != ELFDATA2LSB || h.e_type != ET_DYN ||
        h.e_machine != kMachine)
        Bad("Code unit bytes are not a shared library for this machine.");
    const uint64_t tableEnd = h.e_phoff + uint64_t{h.e_phnum} * h.e_phentsize;
    if (h.e_phnum == 0 || h.e_phentsize != sizeof(Elf64_Phdr) || h.e_phoff > bytes.size() || tableEnd > bytes.size())
        Bad("Code unit bytes are a truncated shared library.");
    // The loader maps segments straight from the file: a segment that reaches
    // past the end of the bytes would fault inside it, not fail.
    for (uint16_t i = 0; i < h.e_phnum; ++i) {
        Elf64_Phdr ph;
        std::memcpy(&ph, bytes.data() + h.e_phoff + uint64_t{i} * sizeof ph, sizeof ph);
        if (ph.p_offset > bytes.size() || ph.p_filesz > bytes.size() - ph.p_offset ||
            (ph.p_type == PT_LOAD && ph.p_filesz > ph.p_memsz))
            Bad("Code unit bytes are a truncated shared library.");
    }
}

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

void WriteAll(int fd, std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            throw IOException(String("Cannot write code unit bytes to memory: ") +
                              String(std::generic_category().message(errno)));
        done += static_cast<size_t>(n);
    }
}

void* Open(const std::string& path) {
    dlerror();
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        Bad(std::string("The dynamic loader refused the code unit: ") + (why ? why : "unknown reason"));
    }
    return handle;
}

std::string FdPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Whether the loader still lists an object opened under `path` (a walk of its
// list, without the file access a no-load open would make).
bool StillLoaded(const std::string& path) {
    auto visit = [](dl_phdr_info* info, size_t, void* data) -> int {
        return info->dlpi_name && *static_cast<const std::string*>(data) == info->dlpi_name ? 1 : 0;
    };
    return ::dl_iterate_phdr(visit, const_cast<std::string*>(&path)) != 0;
}

}  // namespace

SharedLibrary SharedLibrary::FromBytes(std::span<const uint8_t> bytes) {
    CheckElf(bytes);
    Fd mem{::memfd_create("orvane-code-unit", MFD_CLOEXEC | MFD_ALLOW_SEALING)};
    if (mem.fd < 0)
        throw IOException(String("Cannot create a memory file: ") + String(std::generic_category().message(errno)));
    WriteAll(mem.fd, bytes);
    // Sealed: nothing can change the checked bytes between here and the loader.
    if (::fcntl(mem.fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0)
        throw IOException(String("Cannot seal the memory file: ") + String(std::generic_category().message(errno)));
    void* handle = Open(FdPath(mem.fd));
    return SharedLibrary(handle, std::exchange(mem.fd, -1));
}

bool SharedLibrary::Exports(std::span<const uint8_t> bytes, const char* symbol) {
    CheckElf(bytes);
    const size_t size = bytes.size();
    auto fits = [size](uint64_t offset, uint64_t length) { return offset <= size && length <= size - offset; };
    Elf64_Ehdr h;
    std::memcpy(&h, bytes.data(), sizeof h);
    if (h.e_shentsize != sizeof(Elf64_Shdr) || !fits(h.e_shoff, uint64_t{h.e_shnum} * sizeof(Elf64_Shdr))) return false;
    auto section = [&](uint64_t i) {
        Elf64_Shdr sh;
        std::memcpy(&sh, bytes.data() + h.e_shoff + i * sizeof sh, sizeof sh);
        return sh;
    };
    const size_t wanted = std::strlen(symbol);
    for (uint16_t i = 0; i < h.e_shnum; ++i) {
        const Elf64_Shdr syms = section(i);
        if (syms.sh_type != SHT_DYNSYM) continue;
        if (syms.sh_entsize != sizeof(Elf64_Sym) || !fits(syms.sh_offset, syms.sh_size) || syms.sh_link >= h.e_shnum)
            return false;
        const Elf64_Shdr names = section(syms.sh_link);
        if (!fits(names.sh_offset, names.sh_size)) return false;
        const char* table = reinterpret_cast<const char*>(bytes.data() + names.sh_offset);
        for (uint64_t j = 1; j < syms.sh_size / sizeof(Elf64_Sym); ++j) {
            Elf64_Sym sym;
            std::memcpy(&sym, bytes.data() + syms.sh_offset + j * sizeof sym, sizeof sym);
            // The name with its terminator must lie inside the string table.
            if (sym.st_name >= names.sh_size || names.sh_size - sym.st_name <= wanted) continue;
            const bool defined = sym.st_shndx != SHN_UNDEF && ELF64_ST_TYPE(sym.st_info) == STT_FUNC &&
                                 (ELF64_ST_BIND(sym.st_info) == STB_GLOBAL || ELF64_ST_BIND(sym.st_info) == STB_WEAK);
            if (defined && std::memcmp(table + sym.st_name, symbol, wanted + 1) == 0) return true;
        }
    }
    return false;
}

SharedLibrary SharedLibrary::FromFile(const std::string& path) { return SharedLibrary(Open(path), -1); }

void SharedLibrary::Close() noexcept {
    if (handle_) ::dlclose(handle_);
    handle_ = nullptr;
    if (fd_ < 0) return;
    // A library the loader cannot unload (one with process-unique symbols)
    // stays known under its path, so its file number is never given back.
    if (!StillLoaded(FdPath(fd_))) ::close(fd_);
    fd_ = -1;
}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = std::exchange(other.handle_, nullptr);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

SharedLibrary::~SharedLibrary() { Close(); }

void* SharedLibrary::Symbol(const char* name) const { return handle_ ? ::dlsym(handle_, name) : nullptr; }

}  // namespace Platform::Interp
