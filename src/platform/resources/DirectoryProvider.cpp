#include "platform/resources/DirectoryProvider.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace cb {

namespace fs = std::filesystem;

DirectoryProvider::DirectoryProvider(std::string root) : root_(std::move(root)) {}

bool DirectoryProvider::exists(const std::string& file) const {
    std::error_code ec;
    return fs::is_regular_file(fs::path(root_) / file, ec);
}

std::optional<std::vector<uint8_t>> DirectoryProvider::read(const std::string& file) const {
    if (!exists(file)) return std::nullopt;
    std::ifstream in(fs::path(root_) / file, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

std::vector<std::string> DirectoryProvider::list(const std::string& folder) const {
    std::vector<std::string> out;
    std::error_code ec;
    fs::path base = fs::path(root_);
    fs::path start = folder.empty() ? base : base / folder;
    if (!fs::is_directory(start, ec)) return out;
    for (fs::recursive_directory_iterator it(start, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        out.push_back(fs::relative(it->path(), base, ec).generic_string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string DirectoryProvider::realPath(const std::string& file) const {
    return exists(file) ? (fs::path(root_) / file).string() : std::string();
}

}  // namespace cb
