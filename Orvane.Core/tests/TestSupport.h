#pragma once
// Shared fixture: the engine fixture, framework switches reset, and a private
// temporary folder for the persistent data path.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Orvane.Core/runtime/AsyncOperationMonitor.h"
#include "Orvane.Core/utility/Debug.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/tests/EngineFixture.h"

namespace OrvaneTest {

class EngineTest : public PlatformTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Orvane::AsyncOperation::AsyncOperationMonitor::operationList().clear();
        Orvane::AsyncOperation::AsyncOperationMonitor::newList().clear();
        Orvane::Utility::Debug::SetDisableDebugLog(false);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const char* base = std::getenv("ORVANE_TEST_TMP");
        tmp = std::filesystem::path(base && *base ? base : std::filesystem::temp_directory_path().string()) /
              "orvane-core-tests" / (std::string(info->test_suite_name()) + "." + info->name());
        std::filesystem::remove_all(tmp);
        std::filesystem::create_directories(tmp);
        Platform::Application::SetPersistentDataPath(tmp.string());
    }
    void TearDown() override {
        EngineFixture::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(tmp, ec);
    }
    std::vector<Platform::LogEntry> Entries() const { return sink_->Entries(); }

    std::filesystem::path tmp;
};

}  // namespace OrvaneTest
