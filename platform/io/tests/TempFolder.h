#pragma once
// A fresh folder per test under the build's test folder, removed afterwards,
// and small helpers to put and read files there without the code under test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/String.h"

namespace IoTest {

class TempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const char* base = std::getenv("ORVANE_TEST_TMP");
        root = std::filesystem::path(base && *base ? base : std::filesystem::temp_directory_path().string()) /
               "platform-io-tests" / (std::string(info->test_suite_name()) + "." + info->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    // The path below the test's folder, as the platform's text.
    Platform::String P(const std::string& rel = "") const { return Platform::String((root / rel).string()); }
    std::string N(const std::string& rel) const { return (root / rel).string(); }
    void Put(const std::string& rel, const std::string& bytes) const {
        std::filesystem::create_directories((root / rel).parent_path());
        std::ofstream(root / rel, std::ios::binary) << bytes;
    }
    std::string Get(const std::string& rel) const {
        std::ifstream in(root / rel, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool Has(const std::string& rel) const {
        return std::filesystem::exists(std::filesystem::symlink_status(root / rel));
    }

    std::filesystem::path root;
};

}  // namespace IoTest
