#pragma once
// A folder of the running test's own, made fresh below $ORVANE_TEST_TMP (the
// build's test folder; the system's temporary folder where it is unset) or a
// parent the test names, and removed with all it holds when the object goes. Its name starts with the
// test's and ends in a random part, so that no two runs share one, even of the
// same test at once. A folder that cannot be made throws std::system_error
// naming the path, which fails the test (in its fixture's constructor, or
// wherever the test makes it); nothing is ever put in a fallback place.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "platform/core/String.h"

namespace PlatformTest {

class TempFolder {
public:
    // `parent` is made first where it is missing.
    explicit TempFolder(const std::filesystem::path& parent = TestsFolder()) : path_(Make(parent)) {}
    // A folder that will not go is left for the build's clean: it is no fault
    // of the test's.
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Passes wherever a path is asked for.
    operator const std::filesystem::path&() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& rel) const { return path_ / rel; }
    std::string string() const { return path_.string(); }

private:
    // "Suite.Name" of the running test, with the parts of a parameterised
    // test's name that would make folders joined instead.
    static std::string TestName() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "outside-a-test";
        std::replace(name.begin(), name.end(), '/', '-');
        return name;
    }

    static std::filesystem::path TestsFolder() {
        const char* base = std::getenv("ORVANE_TEST_TMP");
        return base && *base ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
    }

    static std::filesystem::path Make(const std::filesystem::path& parent) {
        std::error_code ec;
        std::filesystem::create_directories(parent, ec);
        if (ec) throw std::system_error(ec, "the test folder's parent " + parent.string() + " cannot be made");
        std::string made = (parent / (TestName() + ".XXXXXX")).string();
        if (!::mkdtemp(made.data()))
            throw std::system_error(errno, std::generic_category(), "the test folder " + made + " cannot be made");
        return made;
    }

    std::filesystem::path path_;
};

// A fixture over `Base` with a folder `tmp` of the test's own and short helpers
// to put and read files there without the code under test.
template <class Base = ::testing::Test>
class TempFolderTest : public Base {
protected:
    // The path below the test's folder, as the platform's text.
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

    const TempFolder tmp;
};

}  // namespace PlatformTest
