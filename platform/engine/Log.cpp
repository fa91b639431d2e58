#include "platform/engine/Log.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/core/ToText.h"
#include "platform/engine/Engine.h"

namespace Platform {

namespace {

using SinkList = std::vector<std::shared_ptr<ILogSink>>;

struct LogState {
    std::mutex sinkMutex;
    std::shared_ptr<const SinkList> sinks = std::make_shared<SinkList>();  // replaced, never changed
    Event<void(String, String, LogType)> received;
};

LogState& L() {
    static LogState* s = new LogState();  // lives for the process: logging may happen during exit
    return *s;
}

// Depth of MessageReceived raising on this thread; while raising, entries are not raised again.
thread_local int t_raising = 0;

// Raises the depth for one scope, however the scope is left.
struct RaisingScope {
    RaisingScope() { ++t_raising; }
    ~RaisingScope() { --t_raising; }
    RaisingScope(const RaisingScope&) = delete;
    RaisingScope& operator=(const RaisingScope&) = delete;
};

String ErrorText(std::exception_ptr err) {
    try {
        std::rethrow_exception(std::move(err));
    } catch (const std::exception& e) {
        return ToText(e);
    } catch (...) {
        return "Unknown error in a log sink.";
    }
}

// Every sink gets the entry even when one fails: a failing sink is reported
// once to the others as an exception entry, and its error goes no further, so
// logging never throws into the code that logged.
void ToSinks(const LogEntry& e) {
    LogState& s = L();
    std::shared_ptr<const SinkList> sinks;
    {
        std::lock_guard lock(s.sinkMutex);
        sinks = s.sinks;
    }
    std::vector<std::pair<const ILogSink*, std::exception_ptr>> failed;
    for (auto& sink : *sinks) {
        try {
            sink->Write(e);
        } catch (...) {
            failed.emplace_back(sink.get(), std::current_exception());
        }
    }
    for (const auto& [from, err] : failed) {
        LogEntry report;
        report.type = LogType::Exception;
        report.message = ErrorText(err);
        report.stackTrace = String::Empty();
        report.thread = e.thread;
        for (auto& sink : *sinks) {
            if (std::any_of(failed.begin(), failed.end(), [&](const auto& f) { return f.first == sink.get(); }))
                continue;
            try {
                sink->Write(report);
            } catch (...) {  // a second failure has nowhere left to go
            }
        }
    }
}

}  // namespace

String LogTypeName(LogType t) {
    // Made once: the log file names the kind of every entry it writes.
    static const String names[] = {"Error", "Assert", "Warning", "Log", "Exception"};
    const auto i = static_cast<size_t>(t);
    if (i < std::size(names)) return names[i];
    return String(fmt::format("{}", static_cast<int>(t)));
}

void Log::Write(LogType type, const String& message, const Ref<EngineObject>& context, const String& stackTrace) {
    LogEntry e;
    e.type = type;
    e.message = message.IsNull() ? String::Empty() : message;
    e.stackTrace = stackTrace.IsNull() ? String::Empty() : stackTrace;
    e.context = context;
    e.thread = std::this_thread::get_id();
    const bool raise = t_raising == 0 && MainThread::IsCurrent();
    e.raised = raise;
    ToSinks(e);
    if (!raise) return;

    auto handlers = L().received.Snapshot();
    if (!handlers) return;
    const RaisingScope raising;
    for (const auto& h : *handlers) {
        try {
            h(e.message, e.stackTrace, type);
        } catch (const std::exception& err) {
            LogEntry report;
            report.type = LogType::Exception;
            report.message = ToText(err);
            report.stackTrace = String::Empty();
            report.thread = e.thread;
            ToSinks(report);
        } catch (...) {
            LogEntry report;
            report.type = LogType::Exception;
            report.message = "Unknown error in a log handler.";
            report.stackTrace = String::Empty();
            report.thread = e.thread;
            ToSinks(report);
        }
    }
}

void Log::Exception(const std::exception& err, const Ref<EngineObject>& context) {
    Write(LogType::Exception, ToText(err), context);
}

Event<void(String, String, LogType)>& Log::MessageReceived() { return L().received; }

void Log::AddSink(std::shared_ptr<ILogSink> sink) {
    if (!sink) throw ArgumentNullException("sink");
    std::lock_guard lock(L().sinkMutex);
    auto next = std::make_shared<SinkList>(*L().sinks);
    next->push_back(std::move(sink));
    L().sinks = std::move(next);
}

void Log::RemoveSink(const std::shared_ptr<ILogSink>& sink) {
    std::lock_guard lock(L().sinkMutex);
    auto next = std::make_shared<SinkList>(*L().sinks);
    std::erase(*next, sink);
    L().sinks = std::move(next);
}

void Log::ClearSinks() {
    std::lock_guard lock(L().sinkMutex);
    L().sinks = std::make_shared<SinkList>();
}

void CaptureSink::Write(const LogEntry& e) {
    std::lock_guard lock(m_);
    entries_.push_back(e);
}

std::vector<LogEntry> CaptureSink::Entries() const {
    std::lock_guard lock(m_);
    return entries_;
}

void CaptureSink::Clear() {
    std::lock_guard lock(m_);
    entries_.clear();
}

ConsoleSink::ConsoleSink(bool colour, std::shared_ptr<Console> console)
    : colour_(colour), console_(std::move(console)) {
    if (!console_) console_ = Console::Stdout();
}

std::shared_ptr<ConsoleSink> ConsoleSink::ForStdout() {
    return std::make_shared<ConsoleSink>(Console::Stdout()->IsTerminal(), Console::Stdout());
}

namespace {

// ANSI foreground for the colour names the rich-text tags use.
const char* Ansi(std::string_view name) {
    struct Entry {
        std::string_view name;
        const char* code;
    };
    static constexpr Entry table[] = {
        {"black", "30"},   {"blue", "94"},   {"brown", "33"}, {"cyan", "96"},         {"darkblue", "34"},
        {"fuchsia", "95"}, {"green", "32"},  {"grey", "90"},  {"lightblue", "94"},    {"lime", "92"},
        {"maroon", "31"},  {"navy", "34"},   {"olive", "33"}, {"orange", "38;5;208"}, {"purple", "35"},
        {"red", "91"},     {"silver", "37"}, {"teal", "36"},  {"white", "97"},        {"yellow", "93"},
    };
    for (const auto& e : table)
        if (e.name == name) return e.code;
    return nullptr;
}

}  // namespace

std::string ConsoleSink::Render(const LogEntry& e) const {
    const std::string in = e.message.ToUtf8();
    std::string out;
    std::vector<std::string> stack;  // open styles, to restore after a closing tag
    auto restore = [&] {
        out += "\x1b[0m";
        for (const auto& code : stack) out += "\x1b[" + code + "m";
    };
    for (size_t i = 0; i < in.size();) {
        if (in[i] == '<') {
            size_t close = in.find('>', i);
            if (close != std::string::npos) {
                std::string_view tag(in.data() + i + 1, close - i - 1);
                bool known = true;
                if (tag == "b") {
                    if (colour_) {
                        stack.push_back("1");
                        out += "\x1b[1m";
                    }
                } else if (tag == "/b" || tag == "/color") {
                    if (colour_ && !stack.empty()) {
                        stack.pop_back();
                        restore();
                    }
                } else if (tag.starts_with("color=")) {
                    std::string_view v = tag.substr(6);
                    if (!v.empty() && (v.front() == '"' || v.front() == '\''))
                        v = v.substr(1, v.size() >= 2 ? v.size() - 2 : 0);
                    if (colour_) {
                        const char* code = Ansi(v);
                        stack.push_back(code ? code : "39");
                        out += "\x1b[" + stack.back() + "m";
                    }
                } else {
                    known = false;
                }
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        out += in[i++];
    }
    if (colour_ && !stack.empty()) out += "\x1b[0m";
    std::string prefix;
    switch (e.type) {
        case LogType::Warning: prefix = "Warning: "; break;
        case LogType::Error: prefix = "Error: "; break;
        case LogType::Assert: prefix = "Assert: "; break;
        case LogType::Exception: prefix = "Exception: "; break;
        case LogType::Log: break;
    }
    std::string line = prefix + out;
    if (!String::IsNullOrEmpty(e.stackTrace)) line += "\n" + e.stackTrace.ToUtf8();
    return line;
}

void ConsoleSink::Write(const LogEntry& e) { console_->WriteLine(Render(e)); }

}  // namespace Platform
