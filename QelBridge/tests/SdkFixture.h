#pragma once
// The fixture of the SDK bridge tests: the process's one Java VM with the SDK
// stand-ins on the lookup path (a fresh loader per test, so their logs and
// scripts start empty), fresh bridge state, the engine log captured, and the
// stand-ins' call log read back through the same Java bridge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QelBridge/StandInPaths.h"
#include "QelBridge/detail/BridgeState.h"
#include "platform/java/BuildPaths.h"
#include "platform/java/JavaClass.h"
#include "platform/java/JavaVm.h"
#include "platform/java/detail/JavaTesting.h"
#include "platform/tests/EngineFixture.h"

namespace QelTest {

using Platform::String;

struct LoggedCall {
    std::string cls, method, thread;
    std::vector<String> args;
    std::vector<std::string> kinds;
};

inline void EnsureVm() {
    if (!Platform::Java::JavaVm::IsRunning())
        Platform::Java::JavaVm::Start(
            {.classPath = {}, .lookupPath = {QEL_SDK_STANDIN_JAR_PATH}, .options = {"-Xmx256m"}, .bridgeJar = {}});
}

class SdkFixture : public PlatformTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        EnsureVm();
        Platform::Java::detail::ResetLookupLoader({QEL_SDK_STANDIN_JAR_PATH});
        standIn = Platform::Java::JavaClass::Find("com.felcor.qel.bridge.standin.StandIn");
        Platform::Java::detail::ClearLookupCounts();
        Qel::detail::ResetBridgeStateForTests();
    }
    void TearDown() override {
        // Messages still queued on the Java side must not reach the next test.
        if (standIn) standIn->CallStatic("flush");
        Qel::detail::ResetBridgeStateForTests();
        EngineFixture::TearDown();
    }

    // The SDK is absent: a lookup loader without the stand-ins.
    void RemoveSdk() {
        standIn->CallStatic("flush");
        standIn.reset();
        Platform::Java::detail::ResetLookupLoader({});
    }

    std::vector<LoggedCall> Calls() const {
        std::vector<LoggedCall> out;
        int n = standIn->CallStatic<int32_t>("logSize");
        for (int32_t i = 0; i < n; ++i) {
            LoggedCall c;
            c.cls = standIn->CallStatic<String>("logClass", {i}).ToUtf8();
            c.method = standIn->CallStatic<String>("logMethod", {i}).ToUtf8();
            c.thread = standIn->CallStatic<String>("logThread", {i}).ToUtf8();
            int32_t args = standIn->CallStatic<int32_t>("logArgCount", {i});
            for (int32_t j = 0; j < args; ++j) {
                c.args.push_back(standIn->CallStatic<String>("logArg", {i, j}));
                c.kinds.push_back(standIn->CallStatic<String>("logArgKind", {i, j}).ToUtf8());
            }
            out.push_back(std::move(c));
        }
        return out;
    }
    void ScriptReturn(const char* cls, const char* method, const String& result) {
        standIn->CallStatic("scriptReturn", {String(cls), String(method), result});
    }
    void ScriptThrow(const char* cls, const char* method, const char* message) {
        standIn->CallStatic("scriptThrow", {String(cls), String(method), String(message)});
    }
    void ScriptMessage(const char* cls, const char* method, const char* name, const String& text) {
        standIn->CallStatic("scriptMessage", {String(cls), String(method), String(name), text});
    }
    // Waits until the stand-ins' callback messages are queued, then runs a frame.
    void DeliverMessages() {
        standIn->CallStatic("flush");
        Platform::Engine::Step(0.01f);
    }

    // "Error", "Log", "Exception", ... of every entry so far, in order.
    std::vector<std::string> LogKinds() const {
        std::vector<std::string> out;
        for (const auto& e : sink_->Entries()) out.push_back(Platform::LogTypeName(e.type).ToUtf8());
        return out;
    }

    std::shared_ptr<Platform::Java::JavaClass> standIn;
};

}  // namespace QelTest
