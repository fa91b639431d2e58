#include "platform/content/detail/LocalFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace Platform::Content::detail {

namespace {

struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::optional<std::string> ReadLocalFile(const std::string& path, std::size_t maxBytes, std::string* why) {
    const auto fail = [why](std::string reason) -> std::optional<std::string> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    const Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (f.fd < 0) return fail("cannot be read: " + std::generic_category().message(errno));
    struct stat st {};
    if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) return fail("cannot be read: not a file");
    std::string body;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(f.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail("cannot be read: " + std::generic_category().message(errno));
        if (n == 0) return body;
        if (body.size() + static_cast<std::size_t>(n) > maxBytes) return fail("is too large");
        body.append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace Platform::Content::detail
