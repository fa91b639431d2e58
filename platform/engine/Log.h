#pragma once
// The engine's log: entries with a kind, text, optional context object and a
// stack-trace text, from any thread. Every entry goes to the installed sinks.
// Entries logged on the main thread are also raised synchronously through
// MessageReceived; entries from other threads are not.
//
// A MessageReceived handler that throws is reported once as an exception entry
// that goes to the sinks only (it is not raised again), and the error never
// reaches the code that logged. Entries logged from inside a handler go to the
// sinks only, so a handler cannot recurse through the log. A sink that throws is
// contained the same way: the other sinks get an exception entry for it and the
// entry still reaches them.
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/Delegate.h"
#include "platform/core/String.h"
#include "platform/engine/Console.h"
#include "platform/engine/Ref.h"

namespace Platform {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

// "Error", "Assert", "Warning", "Log", "Exception".
String LogTypeName(LogType t);

struct LogEntry {
    LogType type = LogType::Log;
    String message;
    String stackTrace;
    Ref<EngineObject> context;
    std::thread::id thread;
    // False for entries that were not raised through MessageReceived.
    bool raised = false;
};

class ILogSink {
public:
    virtual ~ILogSink() = default;
    virtual void Write(const LogEntry& entry) = 0;
};

class Log {
public:
    using Handler = Delegate<void(String condition, String stackTrace, LogType type)>;

    static void Write(LogType type, const String& message, const Ref<EngineObject>& context = nullptr,
                      const String& stackTrace = nullptr);
    static void Info(const String& message, const Ref<EngineObject>& context = nullptr) {
        Write(LogType::Log, message, context);
    }
    static void Warning(const String& message, const Ref<EngineObject>& context = nullptr) {
        Write(LogType::Warning, message, context);
    }
    static void Error(const String& message, const Ref<EngineObject>& context = nullptr) {
        Write(LogType::Error, message, context);
    }
    static void Assert(const String& message, const Ref<EngineObject>& context = nullptr) {
        Write(LogType::Assert, message, context);
    }
    // An exception entry: the error's text form.
    static void Exception(const std::exception& e, const Ref<EngineObject>& context = nullptr);

    // Main thread only.
    static Event<void(String, String, LogType)>& MessageReceived();

    static void AddSink(std::shared_ptr<ILogSink> sink);
    static void RemoveSink(const std::shared_ptr<ILogSink>& sink);
    static void ClearSinks();
};

// Keeps every entry, for tests.
class CaptureSink : public ILogSink {
public:
    void Write(const LogEntry& e) override;
    std::vector<LogEntry> Entries() const;
    void Clear();

private:
    mutable std::mutex m_;
    std::vector<LogEntry> entries_;
};

// Writes entries to a console (Console.h), standard output's by default, so
// they step around a live line shown there. The rich-text tags <b> and
// <color=...> become terminal colours when the output is a terminal, and are
// stripped otherwise.
class ConsoleSink : public ILogSink {
public:
    explicit ConsoleSink(bool colour, std::shared_ptr<Console> console = nullptr);
    static std::shared_ptr<ConsoleSink> ForStdout();
    void Write(const LogEntry& e) override;
    // The line as it would be written.
    std::string Render(const LogEntry& e) const;

private:
    bool colour_;
    std::shared_ptr<Console> console_;
};

}  // namespace Platform
