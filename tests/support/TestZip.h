#pragma once
#include <sys/stat.h>
#include <zip.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace cb::test {

// One entry of a zip written by writeZip.
struct ZipEntry {
    std::string name;
    std::string data;
    bool store = false;                  // uncompressed; else deflated
    std::optional<uint32_t> unixMode{};  // type and permission bits, as `zip` records them
};

// Writes a zip with libzip, which takes any entry name as it is (hostile ones too).
inline void writeZip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries) {
    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) throw std::runtime_error("cannot create " + path.string());
    for (const auto& e : entries) {
        zip_source_t* src = zip_source_buffer(z, e.data.data(), e.data.size(), 0);
        const zip_int64_t index = zip_file_add(z, e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(src);
            zip_discard(z);
            throw std::runtime_error("cannot add " + e.name + ": " + zip_strerror(z));
        }
        zip_set_file_compression(z, static_cast<zip_uint64_t>(index), e.store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 1);
        if (e.unixMode)
            zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX, *e.unixMode << 16);
    }
    if (zip_close(z) != 0) {
        std::string why = zip_strerror(z);
        zip_discard(z);
        throw std::runtime_error("cannot write " + path.string() + ": " + why);
    }
}

}  // namespace cb::test
