#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/resources/ResourceProvider.h"

namespace cb {

// A content pack: a folder on disk whose files are the resources. Every name is resolved
// beneath the folder: a link may point anywhere inside the pack, but nothing that leads out of
// it is opened, and only regular files are read. A file refused so (a link out of the pack, a
// FIFO, a device, a folder, a link to nothing) counts as missing; it gets one debug line.
class DirectoryProvider : public ResourceProvider {
public:
    explicit DirectoryProvider(std::string root);
    ~DirectoryProvider() override;

    const std::string& root() const { return root_; }
    bool exists(const std::string& file) const override;
    std::optional<std::vector<uint8_t>> read(const std::string& file) const override;
    // Sorted by file name. Folders linked from inside the pack are listed once.
    std::vector<std::string> list(const std::string& folder) const override;
    // The file's real path, links resolved; "" when it is not there or refused.
    std::string realPath(const std::string& file) const override;
    std::unique_ptr<ResourceStream> open(const std::string& file) const override;

    // One file the provider opened for reading, or refused to look at.
    struct OpenRecord {
        std::string file;      // the name asked for
        std::string realPath;  // what was opened; "" when refused
        std::string refusal;   // why it was refused; "" when opened
    };
    // Keeps a record of every open and refusal from now on (or stops); either way it starts
    // empty. Off by default: a long run would grow it without end.
    void setRecording(bool on);
    std::vector<OpenRecord> record() const;

    // Checks where a name leads by its real path after opening instead of resolving it beneath
    // the root in the kernel. Used by itself where openat2 is missing; tests switch it on to
    // cover that way too.
    static void useRealPathCheck(bool on);

private:
    struct State;
    std::string root_;
    std::unique_ptr<State> state_;
};

}  // namespace cb
