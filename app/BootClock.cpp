#include "app/BootClock.h"

#include <time.h>

#include "platform/core/String.h"
#include "platform/engine/Log.h"

using namespace Platform;

namespace {

struct MarkedLine {
    BootClock::Mark mark;
    const char* text;
    bool prefix;  // the line begins with the text (a value follows)
};

constexpr MarkedLine kLines[] = {
    {BootClock::SceneCheck, "[test] scene check 开始！", false},
    {BootClock::ComplianceKnown, "[test] 合规情况 complianceDone: ", true},
    {BootClock::StartTask, "[test] StartTask", false},
    {BootClock::StartUpdate, "[test] StartUpdateAsset!!", false},
    {BootClock::UpdateRoutine, "[test] on UpdateAllAsset!!!", false},
    {BootClock::UpdateDone, "[test] CatalogUpdateCompleteEvent!!!", false},
    {BootClock::StartGame, "[test] StartGame!!!", false},
};

struct Span {
    BootClock::Mark from, to;
    const char* what;
};

constexpr Span kSpans[] = {
    {BootClock::ProcessStart, BootClock::Main, "process start -> main (libraries loaded and set up)"},
    {BootClock::Main, BootClock::VmReady, "main -> Java VM ready (settings, engine; the VM made on a worker)"},
    {BootClock::VmReady, BootClock::SceneCheck, "-> scene check (boot scene, first frame)"},
    {BootClock::SceneCheck, BootClock::ComplianceKnown, "-> complianceDone (the first Java call)"},
    {BootClock::ComplianceKnown, BootClock::StartTask, "-> StartTask (version file)"},
    {BootClock::StartTask, BootClock::StartUpdate, "splash sequence (fixed delays)"},
    {BootClock::StartUpdate, BootClock::UpdateRoutine, "StartUpdateAsset -> on UpdateAllAsset"},
    {BootClock::UpdateRoutine, BootClock::UpdateDone, "-> CatalogUpdateCompleteEvent (check, download)"},
    {BootClock::UpdateDone, BootClock::StartGame, "-> StartGame (metadata)"},
    {BootClock::StartGame, BootClock::Login, "-> Login (four code units, the scene, the modules)"},
};

}  // namespace

BootClock::BootClock() {
    Set(Main);
    timespec used{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    at_[ProcessStart] = at_[Main] - std::chrono::seconds(used.tv_sec) - std::chrono::nanoseconds(used.tv_nsec);
}

void BootClock::Watch() {
    Log::MessageReceived() += [this](String text, String, LogType) {
        for (const MarkedLine& line : kLines) {
            const String marked(line.text);
            if (!(line.prefix ? text.StartsWith(marked) : text == marked)) continue;
            if (at_[line.mark] == Clock::time_point{}) Set(line.mark);
            return;
        }
    };
}

void BootClock::Print(std::FILE* out) const {
    std::fprintf(out,
                 "boot timings: %.1f ms to Login from process start; splash sequence (fixed delays) %.1f ms; work "
                 "%.1f ms\n",
                 Ms(ProcessStart, Login), FixedMs(), WorkMs());
    for (const Span& s : kSpans) std::fprintf(out, "  %7.1f ms  %s\n", Ms(s.from, s.to), s.what);
}
