#include "AOT/ShuShuAOT.h"

#include <initializer_list>

#include "platform/json/Json.h"

namespace Qel {

namespace {

struct TextField {
    const char* key;
    const Platform::String& value;
};

// Each record is its success flag, then its texts in declaration order; an
// absent text is a JSON null, as the default serializer settings write it.
std::string Record(bool isSuccess, std::initializer_list<TextField> texts) {
    Platform::Json::JsonWriter w;
    w.BeginObject();
    w.Key("is_success");
    w.Bool(isSuccess);
    for (const TextField& t : texts) {
        w.Key(t.key);
        if (t.value.IsNull()) w.Null();
        else w.Text(t.value);
    }
    w.EndObject();
    return w.Take();
}

}  // namespace

namespace detail {

std::string ToJson(const ShuShuAOT::InitializationEndEvent& e) {
    return Record(e.is_success, {{"initialization_error_reason", e.initialization_error_reason}});
}

std::string ToJson(const ShuShuAOT::ReceiveHotUpdateEvent& e) {
    return Record(e.is_success, {{"receive_error_reason", e.receive_error_reason},
                                 {"hot_update_package_version", e.hot_update_package_version}});
}

std::string ToJson(const ShuShuAOT::HotUpdateEndEvent& e) {
    return Record(e.is_success, {{"hot_update_package_version", e.hot_update_package_version},
                                 {"hot_update_error_reason", e.hot_update_error_reason}});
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
