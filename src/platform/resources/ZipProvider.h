#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/resources/ResourceProvider.h"

namespace cb {

// A content pack shipped as one .zip file, read in place: nothing is unpacked onto the disk.
// Entry names follow the rules of resource paths: an absolute name, a name with "..", a
// backslash or an empty or "." segment, a link, a device, an encrypted entry, one compressed
// in a way that cannot be read and one larger than kMaxEntryBytes are left out of the pack,
// each with one debug line when the pack opens; a zip with two entries of one name is not
// opened at all. Entries are decompressed as they are read; media stored uncompressed
// (`zip -n .mp4:.ogg`) seek without reading from the start again.
class ZipProvider : public ResourceProvider {
public:
    // Past these an entry is refused, whatever its compressed size says.
    static constexpr uint64_t kMaxEntryBytes = uint64_t(4) << 30;
    // read() hands a whole entry over in memory (texts, pictures): at most this much.
    static constexpr uint64_t kMaxWholeReadBytes = uint64_t(256) << 20;
    static constexpr size_t kMaxEntries = 100000;

    // The pack at `path` (a regular file), or null with the reason in *error.
    static std::unique_ptr<ZipProvider> openPack(const std::string& path, std::string* error = nullptr);
    ~ZipProvider() override;

    const std::string& path() const { return path_; }
    bool exists(const std::string& file) const override;
    std::optional<std::vector<uint8_t>> read(const std::string& file) const override;
    // Sorted by file name.
    std::vector<std::string> list(const std::string& folder) const override;
    std::unique_ptr<ResourceStream> open(const std::string& file) const override;

    // The one folder every entry lies in (the folder itself was zipped, not what it holds);
    // "" when there is none.
    std::string topFolder() const;
    // The entries under `folder`, as a pack of their own that shares the open file.
    std::unique_ptr<ZipProvider> subPack(const std::string& folder) const;

    // The names that were left out when the pack opened, each with why.
    const std::map<std::string, std::string>& refused() const { return refused_; }

    struct Archive;
    struct Entry {
        uint64_t index = 0;
        uint64_t size = 0;
        bool stored = false;  // not compressed: seeks directly
    };

private:
    ZipProvider() = default;
    std::string path_;
    std::shared_ptr<Archive> archive_;
    std::map<std::string, Entry> entries_;
    std::map<std::string, std::string> refused_;
};

}  // namespace cb
