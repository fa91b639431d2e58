#include "AOT/ShuShuAOT.h"

#include <nlohmann/json.hpp>

namespace Qel {

namespace {

// An absent text is a JSON null, as the default serializer settings write it.
nlohmann::ordered_json Text(const Platform::String& s) {
    if (s.IsNull()) return nullptr;
    return s.ToUtf8();
}

}  // namespace

namespace detail {

std::string ToJson(const ShuShuAOT::InitializationEndEvent& e) {
    nlohmann::ordered_json j;
    j["is_success"] = e.is_success;
    j["initialization_error_reason"] = Text(e.initialization_error_reason);
    return j.dump();
}

std::string ToJson(const ShuShuAOT::ReceiveHotUpdateEvent& e) {
    nlohmann::ordered_json j;
    j["is_success"] = e.is_success;
    j["receive_error_reason"] = Text(e.receive_error_reason);
    j["hot_update_package_version"] = Text(e.hot_update_package_version);
    return j.dump();
}

std::string ToJson(const ShuShuAOT::HotUpdateEndEvent& e) {
    nlohmann::ordered_json j;
    j["is_success"] = e.is_success;
    j["hot_update_package_version"] = Text(e.hot_update_package_version);
    j["hot_update_error_reason"] = Text(e.hot_update_error_reason);
    return j.dump();
}

}  // namespace detail

void ShuShuAOT::LogInitializationEnd(const InitializationEndEvent& event) {
    LogEvent("c_initialization_end", Platform::String(detail::ToJson(event)));
}

void ShuShuAOT::LogReceiveHotUpdate(const ReceiveHotUpdateEvent& event) {
    LogEvent("c_receive_hot_update", Platform::String(detail::ToJson(event)));
}

void ShuShuAOT::LogHotUpdateEnd(const HotUpdateEndEvent& event) {
    LogEvent("c_hot_update_end", Platform::String(detail::ToJson(event)));
}

void ShuShuAOT::LogEvent(const Platform::String& /*eventType*/, const Platform::String& /*eventParam*/) {}

}  // namespace Qel
