#include "platform/resources/FileStream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "support/TempDir.h"

using namespace cb;
namespace fs = std::filesystem;

namespace {

// A file named by the user: read when it is a regular file; a FIFO, a folder or a missing
// path is refused at once, with the path and the reason.
TEST(FileStream, OpensRegularFilesOnlyAndSaysWhyNot) {
    const fs::path dir = test::freshTestDir("cb-filestream");
    std::ofstream(dir / "a.txt", std::ios::binary) << "hello";
    std::string error;
    auto s = FileStream::openRegular((dir / "a.txt").string(), &error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->size(), 5);
    char buffer[8] = {};
    EXPECT_EQ(s->read(buffer, sizeof buffer), 5);
    EXPECT_EQ(std::string(buffer, 5), "hello");

    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    EXPECT_FALSE(FileStream::openRegular((dir / "fifo").string(), &error));
    EXPECT_EQ(error, (dir / "fifo").string() + ": not a regular file");
    EXPECT_FALSE(FileStream::openRegular(dir.string(), &error));
    EXPECT_EQ(error, dir.string() + ": not a regular file");
    EXPECT_FALSE(FileStream::openRegular((dir / "missing").string(), &error));
    EXPECT_EQ(error, (dir / "missing").string() + ": No such file or directory");
    fs::remove_all(dir);
}

}  // namespace
