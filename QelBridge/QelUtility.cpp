#include "QelBridge/QelUtility.h"

#include "platform/core/Errors.h"
#include "platform/core/ToText.h"
#include "platform/engine/Log.h"

namespace Qel {

using Platform::Log;

JavaClassHandle QelUtility::Java::AcquireJavaClass(const String& javaPath) {
    try {
        return Platform::Java::JavaClass::Find(javaPath);
    } catch (const std::exception& e) {
        Log::Error(Platform::ToText(e));
    } catch (...) {
        Log::Error(String("Java class lookup failed with an unknown error."));
    }
    return nullptr;
}

void QelUtility::Java::SafeCallStatic(const JavaClassHandle& javaClass, std::string_view methodName,
                                      std::span<const JValue> args) {
    Guard([&] { Require(javaClass).CallStatic<void>(methodName, args); });
}

const Platform::Java::JavaClass& QelUtility::Java::Require(const JavaClassHandle& javaClass) {
    // Tested here, not by the callers: a call on a missing class is a failed call.
    if (!javaClass) throw Platform::NullReferenceException();
    return *javaClass;
}

void QelUtility::Java::LogFailure(const std::exception* e) {
    // The error's text names classes and methods only, never the arguments.
    if (e) Log::Exception(*e);
    else Log::Write(Platform::LogType::Exception, String("Java call failed with an unknown error."));
}

}  // namespace Qel
