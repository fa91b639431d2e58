#pragma once
// The framework's coloured logging facade: every line starts with a bold,
// coloured tag naming its level. One switch mutes it, checked before anything
// is formatted.
#include <atomic>
#include <cstdint>

#include "Orvane.Core/utility/Text.h"
#include "platform/core/String.h"
#include "platform/core/ToText.h"
#include "platform/engine/Log.h"
#include "platform/engine/Ref.h"

namespace Orvane {

enum class DebugColor : uint8_t {
    black,
    blue,
    brown,
    cyan,
    darkblue,
    fuchsia,
    green,
    grey,
    lightblue,
    lime,
    maroon,
    navy,
    olive,
    orange,
    purple,
    red,
    silver,
    teal,
    white,
    yellow
};

// The colour's name as written into a line; a value outside the table is its number.
Platform::String DebugColorName(DebugColor c);

namespace Utility {

class Debug {
public:
    static bool DisableDebugLog() noexcept { return disabled_.load(std::memory_order_relaxed); }
    static void SetDisableDebugLog(bool on) noexcept { disabled_.store(on, std::memory_order_relaxed); }

    template <class M>
    static void LogInfo(const M& msg, DebugColor logColor = DebugColor::cyan) {
        if (DisableDebugLog()) return;
        Emit(Platform::LogType::Log, logColor, kLog, false, detail::TextOf(msg), nullptr);
    }
    template <class M>
    static void LogInfo(const M& msg, const Platform::Ref<Platform::EngineObject>& context,
                        DebugColor logColor = DebugColor::cyan) {
        if (DisableDebugLog()) return;
        Emit(Platform::LogType::Log, logColor, kLog, false, detail::TextOf(msg), context);
    }
    template <class M>
    static void LogWarning(const M& msg) {
        if (DisableDebugLog()) return;
        Emit(Platform::LogType::Warning, DebugColor::orange, kWarning, false, detail::TextOf(msg), nullptr);
    }
    template <class M>
    static void LogWarning(const M& msg, const Platform::Ref<Platform::EngineObject>& context) {
        if (DisableDebugLog()) return;
        Emit(Platform::LogType::Warning, DebugColor::orange, kWarning, false, detail::TextOf(msg), context);
    }
    template <class M>
    static void LogError(const M& msg) {
        if (DisableDebugLog()) return;
        Emit(Platform::LogType::Error, DebugColor::red, kError, true, detail::TextOf(msg), nullptr);
    }
    template <class M>
    static void LogError(const M& msg, const Platform::Ref<Platform::EngineObject>& context) {
        if (DisableDebugLog()) return;
        Emit(Platform::LogType::Error, DebugColor::red, kError, false, detail::TextOf(msg), context);
    }

    // The line as written: "<b><color={0}>{1}</color></b>{2}", or with a blank
    // before "</color>" when `blankAfterTag`.
    static Platform::String FormatLine(DebugColor color, const char* tag, bool blankAfterTag,
                                       const Platform::String& text);

private:
    static constexpr const char* kLog = "[LOG]-->>";
    static constexpr const char* kWarning = "[WARNING]-->>";
    static constexpr const char* kError = "[ERROR]-->>";

    static void Emit(Platform::LogType type, DebugColor color, const char* tag, bool blankAfterTag,
                     const Platform::String& text, const Platform::Ref<Platform::EngineObject>& context);

    static inline std::atomic<bool> disabled_{false};
};

}  // namespace Utility
}  // namespace Orvane
