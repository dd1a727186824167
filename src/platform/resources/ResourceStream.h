#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace cb {

// One opened resource file, read in pieces (decoders read through it instead of opening
// files themselves, so they see only what the provider lets through).
class ResourceStream {
public:
    virtual ~ResourceStream() = default;

    // Up to `size` bytes into `buffer`: how many were read, 0 at the end, -1 on a read error.
    virtual int64_t read(void* buffer, size_t size) = 0;
    // Moves to `offset` bytes from the start; false (position unchanged) outside 0..size().
    virtual bool seek(int64_t offset) = 0;
    virtual int64_t position() const = 0;
    virtual int64_t size() const = 0;

    // The file name it was opened under, for error texts ("audio/a.wav").
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

private:
    std::string name_;
};

// Opens a fresh stream of the same file each time (a player and its sound track read the
// file independently); null when it can no longer be opened.
using StreamOpener = std::function<std::unique_ptr<ResourceStream>()>;

}  // namespace cb
