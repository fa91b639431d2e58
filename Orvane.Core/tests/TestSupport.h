#pragma once
// The framework tests' shared fixture.
#include <gtest/gtest.h>

#include <vector>

#include "Orvane.Core/runtime/AsyncOperationMonitor.h"
#include "Orvane.Core/utility/Debug.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/tests/FrameTrace.h"
#include "platform/tests/TempFolder.h"

namespace OrvaneTest {

// The engine fixture with the shared trace, a folder of the test's own as the
// persistent data path, and the framework's switches reset.
class EngineTest : public PlatformTest::TempFolderTest<PlatformTest::TraceFixture> {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        Orvane::AsyncOperation::AsyncOperationMonitor::operationList().clear();
        Orvane::AsyncOperation::AsyncOperationMonitor::newList().clear();
        Orvane::Utility::Debug::SetDisableDebugLog(false);
        Platform::Application::SetPersistentDataPath(tmp.string());
    }
    std::vector<Platform::LogEntry> Entries() const { return sink_->Entries(); }
};

}  // namespace OrvaneTest
