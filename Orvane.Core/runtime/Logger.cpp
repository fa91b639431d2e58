#include "Orvane.Core/runtime/Logger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>

#include "platform/core/Clock.h"
#include "platform/core/Errors.h"
#include "platform/engine/Application.h"

using namespace Platform;

namespace Orvane {

namespace {

[[noreturn]] void ThrowIo(int err, const std::string& what, const std::string& file) {
    const String msg = String(what + " '" + file + "': " + std::generic_category().message(err));
    switch (err) {
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS: throw UnauthorizedAccessException(msg);
        case ENOENT:
        case ENOTDIR: throw DirectoryNotFoundException(msg);
        default: throw IOException(msg);
    }
}

// Closes the descriptor on every path out.
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// "yyyy-MM-dd HH:mm:ss" of the local time, appended to `out`. Written digit by
// digit and kept for the rest of its second: this runs for every message.
void AppendLocalStamp(std::string& out) {
    using namespace std::chrono;
    const LocalTime now = Clock::LocalNow();
    const int64_t second = floor<seconds>(now).time_since_epoch().count();
    thread_local int64_t cachedSecond = INT64_MIN;
    thread_local char text[19];
    if (second != cachedSecond) {
        const auto day = floor<days>(now);
        const year_month_day ymd{day};
        const hh_mm_ss hms{floor<seconds>(now - day)};
        const auto put = [](char* at, int64_t v, int width) {
            for (int i = width - 1; i >= 0; --i, v /= 10) at[i] = static_cast<char>('0' + v % 10);
        };
        put(text, static_cast<int>(ymd.year()), 4);
        text[4] = '-';
        put(text + 5, static_cast<unsigned>(ymd.month()), 2);
        text[7] = '-';
        put(text + 8, static_cast<unsigned>(ymd.day()), 2);
        text[10] = ' ';
        put(text + 11, hms.hours().count(), 2);
        text[13] = ':';
        put(text + 14, hms.minutes().count(), 2);
        text[16] = ':';
        put(text + 17, hms.seconds().count(), 2);
        cachedSecond = second;
    }
    out.append(text, sizeof text);
}

// The kind's name as the file has it, made once per kind.
const std::string& KindName(LogType type) {
    static const std::string names[] = {LogTypeName(LogType::Error).ToUtf8(), LogTypeName(LogType::Assert).ToUtf8(),
                                        LogTypeName(LogType::Warning).ToUtf8(), LogTypeName(LogType::Log).ToUtf8(),
                                        LogTypeName(LogType::Exception).ToUtf8()};
    const auto i = static_cast<size_t>(type);
    if (i < std::size(names)) return names[i];
    thread_local std::string other;
    other = LogTypeName(type).ToUtf8();
    return other;
}

}  // namespace

Logger::Logger() = default;

bool Logger::Active() const { return !String::IsNullOrWhiteSpace(filePath); }

void Logger::Awake() {
    // A blank file name would join to the "Logs" folder itself, and every message
    // would then fail to open a folder as a file: such a logger stays idle.
    if (logFilePathType == LogFilePathType::PersistentPath && !String::IsNullOrWhiteSpace(path)) {
        std::filesystem::path joined =
            std::filesystem::path(Application::persistentDataPath().ToUtf8()) / "Logs" / path.ToUtf8();
        filePath = String(joined.string());
    }
    if (!Active()) return;
    filePathUtf8 = filePath.ToUtf8();

    const std::filesystem::path folder = std::filesystem::path(filePath.ToUtf8()).parent_path();
    std::error_code ec;
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
        std::filesystem::create_directories(folder, ec);
        if (ec) ThrowIo(ec.value(), "Could not create the folder", folder.string());
    }
    Log::MessageReceived() += Log::Handler::Bind<&Logger::OnLogMessageReceived>(this);
}

void Logger::OnDestroy() {
    if (Active()) Log::MessageReceived() -= Log::Handler::Bind<&Logger::OnLogMessageReceived>(this);
}

void Logger::OnLogMessageReceived(String condition, String stackTrace, LogType type) {
    // The facade's lines carry their tag before the first separator: keep the text
    // between the first and the second one.
    // Same result as splitting at every separator and taking the second part.
    const std::u16string_view whole = condition.View(), sep = separator[0].View();
    std::u16string_view text;
    if (const size_t first = whole.find(sep); first != std::u16string_view::npos) {
        const size_t start = first + sep.size();
        const size_t second = whole.find(sep, start);
        text = whole.substr(start, second == std::u16string_view::npos ? std::u16string_view::npos : second - start);
    }
    if (text.empty()) text = whole;

    // "{stamp} Engine{kind} [ - ] {text} \nstackTrace At:\n{stackTrace}\n", built in
    // place: this runs for every message, next to a file open and close.
    std::string entry;
    entry.reserve(64 + text.size() * 3 + static_cast<size_t>(stackTrace.Length()) * 3);
    AppendLocalStamp(entry);
    entry += " Engine";
    entry += KindName(type);
    entry += " [ - ] ";
    entry += Utf16ToUtf8(text);
    entry += " \nstackTrace At:\n";
    if (!String::IsNullOrEmpty(stackTrace)) entry += stackTrace.ToUtf8();
    entry.push_back('\n');

    const std::string& file = filePathUtf8;
    Fd f{::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644)};
    if (f.fd < 0) ThrowIo(errno, "Could not open the log file", file);
    const char* p = entry.data();
    size_t left = entry.size();
    while (left > 0) {
        const ssize_t n = ::write(f.fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowIo(errno, "Could not write the log file", file);
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
}

}  // namespace Orvane
