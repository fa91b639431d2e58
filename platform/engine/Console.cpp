#include "platform/engine/Console.h"

#include <sys/ioctl.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <unistd.h>

#include <cstdlib>

namespace Platform {

namespace {

constexpr int kDefaultColumns = 80;

// Carriage return and clear-to-end: the row the cursor is on, emptied.
constexpr std::string_view kClearRow = "\r\033[K";

int TerminalColumns(std::FILE* out) {
    winsize ws{};
    if (::ioctl(::fileno(out), TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
    if (const char* env = std::getenv("COLUMNS")) {
        const int n = std::atoi(env);
        if (n > 0) return n;
    }
    return kDefaultColumns;
}

int CharColumns(UChar32 c) {
    if (c < 0) return 1;  // a broken sequence shows as one replacement mark
    const auto category = U_GET_GC_MASK(c);
    if ((category & (U_GC_MN_MASK | U_GC_ME_MASK | U_GC_CC_MASK | U_GC_CF_MASK)) != 0) return 0;
    const auto width = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
    return width == U_EA_WIDE || width == U_EA_FULLWIDTH ? 2 : 1;
}

}  // namespace

Console::Console(std::FILE* out, bool terminal, std::function<int()> columns)
    : out_(out), terminal_(terminal), columns_(std::move(columns)) {}

const std::shared_ptr<Console>& Console::Stdout() {
    static const auto* console =
        new std::shared_ptr<Console>(std::make_shared<Console>(stdout, ::isatty(STDOUT_FILENO) == 1));
    return *console;
}

int Console::Columns() const {
    if (!terminal_) return 0;
    return columns_ ? columns_() : TerminalColumns(out_);
}

void Console::WriteLine(std::string_view line) {
    std::lock_guard lock(m_);
    if (liveShown_) std::fwrite(kClearRow.data(), 1, kClearRow.size(), out_);
    std::fwrite(line.data(), 1, line.size(), out_);
    std::fputc('\n', out_);
    if (liveShown_) DrawLive();
    std::fflush(out_);
}

void Console::ShowLive(std::string text) {
    if (!terminal_) return;
    std::lock_guard lock(m_);
    live_ = std::move(text);
    std::fwrite(kClearRow.data(), 1, kClearRow.size(), out_);
    DrawLive();
    liveShown_ = true;
    std::fflush(out_);
}

void Console::EndLive() {
    std::lock_guard lock(m_);
    if (!liveShown_) return;
    std::fputc('\n', out_);
    std::fflush(out_);
    liveShown_ = false;
    live_.clear();
}

void Console::DrawLive() { std::fwrite(live_.data(), 1, live_.size(), out_); }

int DisplayColumns(std::string_view utf8) {
    int columns = 0;
    const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
    const auto n = static_cast<int32_t>(utf8.size());
    for (int32_t i = 0; i < n;) {
        UChar32 c = 0;
        U8_NEXT(s, i, n, c);
        columns += CharColumns(c);
    }
    return columns;
}

std::string_view FitColumns(std::string_view utf8, int columns) {
    const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
    const auto n = static_cast<int32_t>(utf8.size());
    int used = 0;
    int32_t end = 0;
    for (int32_t i = 0; i < n;) {
        UChar32 c = 0;
        U8_NEXT(s, i, n, c);
        used += CharColumns(c);
        if (used > columns) break;
        end = i;
    }
    return utf8.substr(0, static_cast<size_t>(end));
}

}  // namespace Platform
