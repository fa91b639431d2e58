#pragma once
// A fresh engine for each test and the log captured; tests share one process
// when a test binary is run directly.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace PlatformTest {

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::Engine::Reset();
        Platform::Log::AddSink(sink_);
    }
    void TearDown() override {
        Platform::Engine::Reset();
        Platform::Log::RemoveSink(sink_);
    }
    std::vector<Platform::LogEntry> EntriesOf(Platform::LogType type) const {
        std::vector<Platform::LogEntry> out;
        for (const auto& e : sink_->Entries())
            if (e.type == type) out.push_back(e);
        return out;
    }
    int ExceptionCount() const { return static_cast<int>(EntriesOf(Platform::LogType::Exception).size()); }

    std::shared_ptr<Platform::CaptureSink> sink_ = std::make_shared<Platform::CaptureSink>();
};

}  // namespace PlatformTest
