#pragma once
#include <memory>
#include <vector>

#include "platform/resources/ResourceStream.h"

namespace cb {

// A stream over bytes held in memory (a download, a pack that is not a folder).
class ByteStream : public ResourceStream {
public:
    explicit ByteStream(std::shared_ptr<const std::vector<uint8_t>> bytes, std::string name = {});
    explicit ByteStream(std::vector<uint8_t> bytes, std::string name = {});

    int64_t read(void* buffer, size_t size) override;
    bool seek(int64_t offset) override;
    int64_t position() const override { return position_; }
    int64_t size() const override { return static_cast<int64_t>(bytes_->size()); }

private:
    std::shared_ptr<const std::vector<uint8_t>> bytes_;
    int64_t position_ = 0;
};

}  // namespace cb
