#pragma once
// What a test's behaviours, routines and callbacks did, in the order they did
// it, as lines ("A:Awake", "queued.1"), for a test to compare with the order it
// expects. The engine makes the behaviours and cannot hand them the test, so
// the process has one trace, g_trace; TraceFixture empties it before each test
// and again after the engine's reset at the end, whose destructions note into it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Delegate.h"
#include "platform/tests/EngineFixture.h"

namespace PlatformTest {

using Trace = std::vector<std::string>;

inline Trace g_trace;

// A callback that notes `line` when it runs.
inline Platform::Action Mark(std::string line) {
    return [line = std::move(line)] { g_trace.push_back(line); };
}

class TraceFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        g_trace.clear();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        g_trace.clear();
    }

    Trace& trace = g_trace;  // the trace as the test's own code names it
};

}  // namespace PlatformTest
