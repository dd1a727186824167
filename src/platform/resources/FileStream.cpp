#include "platform/resources/FileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace cb {

FileStream::FileStream(int fd, int64_t size, std::string name) : fd_(fd), size_(size) { setName(std::move(name)); }

FileStream::~FileStream() {
    if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<FileStream> FileStream::openRegular(const std::string& path, std::string* error) {
    auto fail = [&](std::string why) -> std::unique_ptr<FileStream> {
        if (error) *error = path + ": " + why;
        return nullptr;
    };
    // The type is looked at before a real open (opening a device can do things), and again
    // on what was opened; non-blocking, so that a FIFO swapped in cannot hold the open.
    struct stat first {};
    if (::stat(path.c_str(), &first) != 0) return fail(std::strerror(errno));
    if (!S_ISREG(first.st_mode)) return fail("not a regular file");
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return fail(std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_ino != first.st_ino || st.st_dev != first.st_dev) {
        ::close(fd);
        return fail("not a regular file");
    }
    return std::make_unique<FileStream>(fd, static_cast<int64_t>(st.st_size), path);
}

int64_t FileStream::read(void* buffer, size_t size) {
    while (true) {
        const ssize_t n = ::pread(fd_, buffer, size, position_);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        position_ += n;
        return n;
    }
}

bool FileStream::seek(int64_t offset) {
    if (offset < 0 || offset > size_) return false;
    position_ = offset;
    return true;
}

}  // namespace cb
