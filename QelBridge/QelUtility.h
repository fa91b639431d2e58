#pragma once
// The guarded call protocol of the SDK bridges: Java class handles by name and
// static calls whose every failure is written to the engine's log and turned
// into the result type's default (false, null, 0). Nothing reaches the caller,
// so a failure cannot be told from a real false or null.
#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>

#include "platform/core/String.h"
#include "platform/java/JavaClass.h"
#include "platform/java/JavaValue.h"

namespace Qel {

using Platform::String;
using JavaClassHandle = std::shared_ptr<Platform::Java::JavaClass>;
using JValue = Platform::Java::JValue;
using LongArray = Platform::Java::LongArray;

class QelUtility {
public:
    class Java {
    public:
        // A new handle of the class, or null after an error entry in the log.
        static JavaClassHandle AcquireJavaClass(const String& javaPath);

        // Calls a static method; an error (a null handle too) becomes one
        // exception entry in the log and the call returns normally.
        static void SafeCallStatic(const JavaClassHandle& javaClass, std::string_view methodName,
                                   std::initializer_list<JValue> args = {}) {
            SafeCallStatic(javaClass, methodName, std::span<const JValue>(args.begin(), args.size()));
        }
        static void SafeCallStatic(const JavaClassHandle& javaClass, std::string_view methodName,
                                   std::span<const JValue> args);

        // The same with a result: bool, String, int32_t, int64_t or float; after
        // an error T's default.
        template <class T>
        static T SafeCallStatic(const JavaClassHandle& javaClass, std::string_view methodName,
                                std::initializer_list<JValue> args = {}) {
            return SafeCallStatic<T>(javaClass, methodName, std::span<const JValue>(args.begin(), args.size()));
        }
        template <class T>
        static T SafeCallStatic(const JavaClassHandle& javaClass, std::string_view methodName,
                                std::span<const JValue> args) {
            T result{};
            Guard([&] { result = Call<T>(javaClass, methodName, args); });
            return result;
        }

    private:
        template <class T>
        static T Call(const JavaClassHandle& javaClass, std::string_view methodName, std::span<const JValue> args) {
            return Require(javaClass).CallStatic<T>(methodName, args);
        }
        static const Platform::Java::JavaClass& Require(const JavaClassHandle& javaClass);
        // Runs `call`; logs any error as an exception entry.
        template <class F>
        static void Guard(F&& call) {
            try {
                call();
            } catch (const std::exception& e) {
                LogFailure(&e);
            } catch (...) {
                LogFailure(nullptr);
            }
        }
        static void LogFailure(const std::exception* e);
    };
};

}  // namespace Qel
