#pragma once
// Boot-phase analytics: three records serialised to JSON (keys are the field
// names in declaration order) and handed to LogEvent, which sends nothing: no
// analytics data leaves the app through this class.
#include <string>

#include "platform/core/Object.h"
#include "platform/core/String.h"

namespace Qel {

class ShuShuAOT : public Platform::Object {
public:
    ShuShuAOT() = default;

    class InitializationEndEvent : public Platform::Object {
    public:
        InitializationEndEvent() = default;
        bool is_success = false;
        Platform::String initialization_error_reason;
    };
    class ReceiveHotUpdateEvent : public Platform::Object {
    public:
        ReceiveHotUpdateEvent() = default;
        bool is_success = false;
        Platform::String receive_error_reason;
        Platform::String hot_update_package_version;
    };
    class HotUpdateEndEvent : public Platform::Object {
    public:
        HotUpdateEndEvent() = default;
        bool is_success = false;
        Platform::String hot_update_package_version;
        Platform::String hot_update_error_reason;
    };

    static void LogInitializationEnd(const InitializationEndEvent& event);
    static void LogReceiveHotUpdate(const ReceiveHotUpdateEvent& event);
    static void LogHotUpdateEnd(const HotUpdateEndEvent& event);
    static void LogEvent(const Platform::String& eventType, const Platform::String& eventParam);
};

namespace detail {
// The JSON texts the three Log functions hand to LogEvent (tests).
std::string ToJson(const ShuShuAOT::InitializationEndEvent& e);
std::string ToJson(const ShuShuAOT::ReceiveHotUpdateEvent& e);
std::string ToJson(const ShuShuAOT::HotUpdateEndEvent& e);
}  // namespace detail

}  // namespace Qel
