#pragma once
// Where the boot's time goes (--timings): the moments that the boot's own log
// lines mark, from the start of the process to "Login". The splash sequence
// (from "StartTask" to "StartUpdateAsset") is the flow's fixed delays; the rest
// is work. Main thread only: it watches the log's main-thread entries.
#include <array>
#include <chrono>
#include <cstdio>

class BootClock {
public:
    using Clock = std::chrono::steady_clock;

    // The moments, in the boot's order. ProcessStart is an estimate: the first
    // moment the program sees minus the processor time the process had used by
    // then (loading the libraries and their set-up do nothing but compute).
    enum Mark : int {
        ProcessStart,
        Main,
        VmReady,          // the Java VM made on its worker has been joined
        SceneCheck,       // "[test] scene check 开始！"
        ComplianceKnown,  // "[test] 合规情况 complianceDone: ..."
        StartTask,        // "[test] StartTask": the splash sequence begins
        StartUpdate,      // "[test] StartUpdateAsset!!": it has ended
        UpdateRoutine,    // "[test] on UpdateAllAsset!!!"
        UpdateDone,       // "[test] CatalogUpdateCompleteEvent!!!"
        StartGame,        // "[test] StartGame!!!"
        Login,            // the scene "Login" has loaded: the game's modules run
        kMarks
    };

    // Call first thing in main.
    BootClock();
    // Watches the log for the marked lines (the first of each counts).
    void Watch();
    void Set(Mark m) { at_[m] = Clock::now(); }

    double FixedMs() const { return Ms(StartTask, StartUpdate); }
    double WorkMs() const { return Ms(ProcessStart, Login) - FixedMs(); }
    // One line with the whole, the fixed delays and the work (the boot
    // benchmark reads the work from it), then one line per span.
    void Print(std::FILE* out) const;

private:
    double Ms(Mark a, Mark b) const { return std::chrono::duration<double, std::milli>(at_[b] - at_[a]).count(); }

    std::array<Clock::time_point, kMarks> at_{};
};
