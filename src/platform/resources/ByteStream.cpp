/*
 * Serves reads from a shared block of memory through a position that stays between 0 and the size.
 */
#include "platform/resources/ByteStream.h"

#include <algorithm>
#include <cstring>

namespace cb {

// A null pointer becomes an empty block, because size() dereferences bytes_.
ByteStream::ByteStream(std::shared_ptr<const std::vector<uint8_t>> bytes, std::string name)
    : bytes_(bytes ? std::move(bytes) : std::make_shared<const std::vector<uint8_t>>()) {
    setName(std::move(name));
}

ByteStream::ByteStream(std::vector<uint8_t> bytes, std::string name)
    : ByteStream(std::make_shared<const std::vector<uint8_t>>(std::move(bytes)), std::move(name)) {}

int64_t ByteStream::read(void* buffer, size_t size) {
    const int64_t left = this->size() - position_;
    if (left <= 0 || size == 0) return 0;
    // Near the end a read runs short: 4 bytes asked at position 8 of 10 give 2.
    const size_t count = std::min(static_cast<size_t>(left), size);
    std::memcpy(buffer, bytes_->data() + position_, count);
    position_ += static_cast<int64_t>(count);
    return static_cast<int64_t>(count);
}

bool ByteStream::seek(int64_t offset) {
    if (offset < 0 || offset > size()) return false;
    position_ = offset;
    return true;
}

}  // namespace cb
