/*
 * Opens regular files by path and reads them at an offset kept in the object, not the descriptor's
 * own.
 */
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

RegularFileOpen openRegularFile(const std::string& path) {
    RegularFileOpen out;
    struct stat first {};
    if (::stat(path.c_str(), &first) != 0) {
        out.systemError = std::strerror(errno);
        return out;
    }
    if (!S_ISREG(first.st_mode)) {
        out.notRegular = true;
        return out;
    }
    // O_CLOEXEC keeps the descriptor out of programs started by exec; O_NOCTTY stops a terminal
    // swapped in from becoming the controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        out.systemError = std::strerror(errno);
        return out;
    }
    struct stat st {};
    // The path may lead elsewhere since stat: inode and device must both match the file checked
    // first.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_ino != first.st_ino || st.st_dev != first.st_dev) {
        ::close(fd);
        out.notRegular = true;
        return out;
    }
    out.fd = fd;
    out.size = static_cast<int64_t>(st.st_size);
    return out;
}

std::unique_ptr<FileStream> FileStream::openRegular(const std::string& path, std::string* error) {
    const RegularFileOpen file = openRegularFile(path);
    if (file.fd < 0) {
        // systemError is empty when notRegular is set, so the flag picks the text.
        if (error) *error = path + ": " + (file.notRegular ? "not a regular file" : file.systemError);
        return nullptr;
    }
    return std::make_unique<FileStream>(file.fd, file.size, path);
}

int64_t FileStream::read(void* buffer, size_t size) {
    while (true) {
        const ssize_t n = ::pread(fd_, buffer, size, position_);
        // A signal came before any byte was read: retry at the same offset.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        position_ += n;
        return n;
    }
}

bool FileStream::seek(int64_t offset) {
    // With size_ 10, offset 10 (the end) is accepted and 11 refused, leaving position_ unchanged.
    if (offset < 0 || offset > size_) return false;
    position_ = offset;
    return true;
}

}  // namespace cb
