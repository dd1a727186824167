#pragma once
#include <string>

#include "platform/resources/ResourceProvider.h"

namespace cb {

// A content pack: a folder on disk whose files are the resources.
class DirectoryProvider : public ResourceProvider {
public:
    explicit DirectoryProvider(std::string root);

    const std::string& root() const { return root_; }
    bool exists(const std::string& file) const override;
    std::optional<std::vector<uint8_t>> read(const std::string& file) const override;
    // Sorted by file name.
    std::vector<std::string> list(const std::string& folder) const override;
    std::string realPath(const std::string& file) const override;

private:
    std::string root_;
};

}  // namespace cb
