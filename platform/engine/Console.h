#pragma once
// The desktop's console: a stream that whole lines (the log's) are written to,
// and on a terminal one live line below them that is redrawn in place (the
// terminal presenter's progress bar). A line written while the live line shows
// first clears it and then draws it again below, so the two never share a row
// and no stale copy of the live line stays behind. Any thread: one lock orders
// every write. The live line must fit the width (Columns, asked again at each
// call, so a resized terminal is followed); a wider one would wrap and leave
// rows that the next redraw cannot reach.
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace Platform {

class Console {
public:
    // `columns` gives the terminal's width now; without it a terminal is asked
    // (TIOCGWINSZ), then the COLUMNS variable, then 80 is taken.
    Console(std::FILE* out, bool terminal, std::function<int()> columns = {});

    // Standard output; a terminal when it is one. Lives for the process, as
    // logging may happen during exit.
    static const std::shared_ptr<Console>& Stdout();

    bool IsTerminal() const noexcept { return terminal_; }
    // The width in columns; 0 for a stream that is no terminal.
    int Columns() const;

    // One whole line; the newline is added.
    void WriteLine(std::string_view line);
    // Terminal only: shows `text` as the live line in place of the one shown.
    void ShowLive(std::string text);
    // Leaves the live line shown as an ordinary line (nothing when none shows).
    void EndLive();

private:
    void DrawLive();  // under the lock

    std::FILE* out_;
    bool terminal_;
    std::function<int()> columns_;
    std::mutex m_;
    std::string live_;  // guarded by m_
    bool liveShown_ = false;
};

// Columns a UTF-8 text takes on a terminal: wide and full-width characters
// two, combining marks and controls none, the rest one.
int DisplayColumns(std::string_view utf8);
// The longest start of the text that takes at most `columns` columns (never a
// part of a character).
std::string_view FitColumns(std::string_view utf8, int columns);

}  // namespace Platform
