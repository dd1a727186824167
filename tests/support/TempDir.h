#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace cb::test {

// A path of the running test's own below the system's temporary folder, named after the
// process and the test, so that tests and test runs side by side never share it. Whatever an
// earlier run left there is removed; nothing is made.
inline std::filesystem::path testTempPath(const std::string& prefix) {
    std::string name = prefix + "-" + std::to_string(::getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');  // a parameterised test's name holds one
    const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(path);
    return path;
}

// The same path, made as an empty folder.
inline std::filesystem::path freshTestDir(const std::string& prefix) {
    const std::filesystem::path path = testTempPath(prefix);
    std::filesystem::create_directories(path);
    return path;
}

// A whole file as bytes; empty when it cannot be read.
inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace cb::test
