#pragma once
#include <memory>
#include <string>

#include "platform/resources/ResourceStream.h"

namespace cb {

// A descriptor opened read-only on a regular file, and only on one: the type is looked at
// before a real open (opening a device can do things) and again on what was opened; the open
// does not block, so that a FIFO swapped in cannot hold it.
struct RegularFileOpen {
    int fd = -1;  // -1 when it was not opened
    int64_t size = 0;
    bool notRegular = false;  // not opened because it is no regular file; else systemError says why
    std::string systemError;
};
RegularFileOpen openRegularFile(const std::string& path);

// A stream over an open regular file. It owns the descriptor.
class FileStream : public ResourceStream {
public:
    // Takes `fd`, which must be open for reading on a regular file of `size` bytes.
    FileStream(int fd, int64_t size, std::string name);
    ~FileStream() override;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // Opens a file named by the user (not a resource): regular files only, without ever
    // blocking on a FIFO or a device. Null with the reason in *error otherwise.
    static std::unique_ptr<FileStream> openRegular(const std::string& path, std::string* error = nullptr);

    int64_t read(void* buffer, size_t size) override;
    bool seek(int64_t offset) override;
    int64_t position() const override { return position_; }
    int64_t size() const override { return size_; }

private:
    int fd_;
    int64_t size_;
    int64_t position_ = 0;
};

}  // namespace cb
