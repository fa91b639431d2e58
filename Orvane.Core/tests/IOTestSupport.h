#pragma once
// The fixture of the Utility::IO tests: the framework fixture (its private
// temporary folder, the captured log) and helpers that put and read files
// without going through the code under test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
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
    Platform::String P(const std::string& rel = "") const { return Platform::String((tmp / rel).string()); }
    std::string N(const std::string& rel) const { return (tmp / rel).string(); }
    void Put(const std::string& rel, const std::string& bytes) const {
        std::filesystem::create_directories((tmp / rel).parent_path());
        std::ofstream(tmp / rel, std::ios::binary) << bytes;
    }
    std::string Get(const std::string& rel) const {
        std::ifstream in(tmp / rel, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool Has(const std::string& rel) const {
        return std::filesystem::exists(std::filesystem::symlink_status(tmp / rel));
    }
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
