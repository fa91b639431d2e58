#pragma once
// The fixture of the Utility::IO tests: the framework fixture (its folder of
// the test's own with helpers that put and read files there without the code
// under test, the captured log) and what these tests add.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Orvane.Core/utility/IO.h"
#include "TestSupport.h"

namespace OrvaneTest {

class IOTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        startFolder_ = std::filesystem::current_path();
    }
    // Tests may move into their folder for bare names; every test starts where the run began.
    void TearDown() override {
        std::filesystem::current_path(startFolder_);
        EngineTest::TearDown();
    }
    void EnterTmp() const { std::filesystem::current_path(tmp); }
    // Paths relative to the test folder, sorted (listing order is the disk's).
    std::vector<std::string> Rel(const std::vector<Platform::String>& paths) const {
        std::vector<std::string> out;
        const std::string base = tmp.string() + "/";
        for (const auto& p : paths) {
            std::string s = p.ToUtf8();
            out.push_back(s.rfind(base, 0) == 0 ? s.substr(base.size()) : s);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }
    // The log lines written so far.
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const auto& e : Entries()) out.push_back(e.message.ToUtf8());
        return out;
    }

private:
    std::filesystem::path startFolder_;
};

}  // namespace OrvaneTest
