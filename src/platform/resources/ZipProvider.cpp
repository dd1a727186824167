/*
 * Serves the files of a zip archive straight from the archive. openPack goes through the directory
 * once, refuses unsuitable entries and keeps index, size and storage method of the rest by name;
 * lookups and listings then use that map and never touch libzip. Contents flow through a
 * ZipStream, which takes the archive's lock for each libzip call, and read is a loop over such a
 * stream. Packs, sub-packs and streams share the archive, so it closes when the last of them goes.
 */
#include "platform/resources/ZipProvider.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>

#include "platform/core/Log.h"
#include "platform/resources/FileStream.h"
#include "platform/resources/Resources.h"

namespace cb {

// libzip's archive handle is not safe to use from two threads at once (pictures are decoded
// in parallel, a video reads while a sound decodes): every call goes through the lock.
struct ZipProvider::Archive {
    std::mutex mutex;
    zip_t* zip = nullptr;
    // Runs when the last owner is gone, so no lock is needed. Discarding closes the file without
    // writing anything back.
    ~Archive() {
        if (zip) zip_discard(zip);
    }
};

namespace {

// The text returned by libzip belongs to e, so it is copied before e is released.
std::string zipError(int code) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    std::string text = zip_error_strerror(&e);
    zip_error_fini(&e);
    return text;
}

// A name as it may appear in a log line.
std::string printable(const std::string& name) {
    std::string out;
    for (char c : name) out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    return out;
}

// Rounds down to whole units of 2^20 bytes: kMaxWholeReadBytes reads as "256 MB".
std::string megabytes(uint64_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

// One entry opened for reading, decompressed as it goes.
class ZipStream : public ResourceStream {
public:
    // Shares the archive and copies the entry, so the stream stays usable after its provider is
    // destroyed.
    ZipStream(std::shared_ptr<ZipProvider::Archive> archive, ZipProvider::Entry entry, std::string name)
        : archive_(std::move(archive)), entry_(entry) {
        setName(std::move(name));
    }
    // The entry must be closed before the archive is. The lock is released at the end of this
    // body, before the archive_ member lets go of the mutex it lives in.
    ~ZipStream() override {
        std::lock_guard lock(archive_->mutex);
        if (file_) zip_fclose(file_);
    }

    // Opens the entry; false when it cannot be.
    bool start() {
        std::lock_guard lock(archive_->mutex);
        return reopen();
    }

    // Gives up to size bytes, possibly fewer. 0 means the end of the entry or an empty request; -1
    // means a failure.
    int64_t read(void* buffer, size_t size) override {
        std::lock_guard lock(archive_->mutex);
        if (!file_) return -1;
        // Cannot wrap below zero: seek refuses offsets past the size, and reads are capped at what
        // is left.
        const uint64_t left = entry_.size - static_cast<uint64_t>(position_);
        if (left == 0 || size == 0) return 0;
        const zip_int64_t n = zip_fread(file_, buffer, std::min<uint64_t>(left, size));
        // An entry that ends before the size its header gives is damaged.
        if (n <= 0) return -1;
        position_ += n;
        return n;
    }

    bool seek(int64_t offset) override {
        // An offset equal to the size is allowed; the next read then returns 0.
        if (offset < 0 || static_cast<uint64_t>(offset) > entry_.size) return false;
        std::lock_guard lock(archive_->mutex);
        if (!file_) return false;
        if (offset == position_) return true;
        // Stored entries jump directly. If that fails, the forward reading below is tried instead.
        if (entry_.stored && zip_fseek(file_, offset, SEEK_SET) == 0) {
            position_ = offset;
            return true;
        }
        // Compressed data can only be read forward: from the start again when going back.
        if (offset < position_ && !reopen()) return false;
        // Skips by decompressing into a buffer that is thrown away. Going from 100000 back to
        // 70000 reopens at 0 and then reads 65536 and 4464 bytes, if each read comes back full.
        uint8_t scratch[64 * 1024];
        while (position_ < offset) {
            const zip_int64_t n =
                zip_fread(file_, scratch, std::min<uint64_t>(sizeof scratch, static_cast<uint64_t>(offset - position_)));
            if (n <= 0) {
                // Left where it cannot go on; the next seek starts it afresh.
                reopen();
                // The position is now 0, not where the caller was before the seek.
                return false;
            }
            position_ += n;
        }
        return true;
    }

    int64_t position() const override { return position_; }
    int64_t size() const override { return static_cast<int64_t>(entry_.size); }

private:
    // The caller must hold the lock, which is not recursive. Opens by index, so it gets the very
    // entry that was checked. On failure file_ is null, after which read gives -1 and seek gives
    // false.
    bool reopen() {
        if (file_) zip_fclose(file_);
        file_ = zip_fopen_index(archive_->zip, entry_.index, 0);
        position_ = 0;
        return file_ != nullptr;
    }

    std::shared_ptr<ZipProvider::Archive> archive_;
    ZipProvider::Entry entry_;
    zip_file_t* file_ = nullptr;
    int64_t position_ = 0;
};

}  // namespace

ZipProvider::~ZipProvider() = default;

std::unique_ptr<ZipProvider> ZipProvider::openPack(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<ZipProvider> {
        if (error) *error = why;
        return nullptr;
    };
    // A regular file only, and never a blocking open of a FIFO or a device.
    const RegularFileOpen file = openRegularFile(path);
    if (file.fd < 0) return fail(file.notRegular ? "it is not a regular file" : file.systemError);
    const int fd = file.fd;
    int code = 0;
    // Consistency checks: a central directory that disagrees with the entries is refused.
    zip_t* zip = zip_fdopen(fd, ZIP_CHECKCONS, &code);
    // libzip takes over the descriptor only when it succeeds, so on failure it is closed here.
    if (!zip) {
        ::close(fd);
        // Two entries of one name would make what the pack holds depend on who reads it.
        if (code == ZIP_ER_EXISTS) return fail("two of its entries have the same name");
        return fail("it is not a zip file that can be read (" + zipError(code) + ")");
    }
    std::unique_ptr<ZipProvider> p(new ZipProvider);
    p->path_ = path;
    // From here p owns the archive, and each early return closes it. The libzip calls in this
    // function need no lock, since no other thread can reach the archive yet.
    p->archive_ = std::make_shared<Archive>();
    p->archive_->zip = zip;

    const zip_int64_t count = zip_get_num_entries(zip, 0);
    if (count < 0 || static_cast<uint64_t>(count) > kMaxEntries)
        return fail("it holds more than " + std::to_string(kMaxEntries) + " entries");

    auto refuse = [&](const std::string& name, const std::string& why) {
        // A name refused before is neither recorded nor logged again.
        if (p->refused_.emplace(name, why).second)
            Log::debug("Resources: \"" + printable(name) + "\" in " + path + " is not read: " + why);
    };
    std::map<std::string, Entry> files;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t s;
        zip_stat_init(&s);
        if (zip_stat_index(zip, i, 0, &s) != 0 || !(s.valid & ZIP_STAT_NAME) || !s.name) continue;
        std::string name = s.name;
        bool folder = !name.empty() && name.back() == '/';
        // Folder entries end in "/", which the path rules would take for an empty last segment, so
        // "art/" is checked as "art".
        std::string checked = folder ? name.substr(0, name.size() - 1) : name;
        std::string why;
        if (!Resources::isSafePath(checked, &why)) {
            refuse(name, why);
            continue;
        }
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(zip, i, 0, &opsys, &attributes) == 0 && opsys == ZIP_OPSYS_UNIX) {
            // Archives made on Unix keep the file mode in the upper 16 bits: 0xA1FF0000 gives
            // octal 120777, a link. A mode without type bits is treated as a plain file.
            const mode_t mode = static_cast<mode_t>(attributes >> 16);
            if (S_ISDIR(mode)) folder = true;
            else if (S_ISLNK(mode)) {
                refuse(name, "it is a link");
                continue;
            } else if ((mode & S_IFMT) != 0 && !S_ISREG(mode)) {
                refuse(name, "it is not a regular file");
                continue;
            }
        }
        // Folders are checked but not kept; they exist only as prefixes of file names.
        if (folder) continue;
        if ((s.valid & ZIP_STAT_ENCRYPTION_METHOD) && s.encryption_method != ZIP_EM_NONE) {
            refuse(name, "it is encrypted");
            continue;
        }
        if ((s.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(s.comp_method, 0)) {
            refuse(name, "it is compressed by a method this program cannot read");
            continue;
        }
        // An entry without a recorded size is refused too, since reading and seeking depend on it.
        if (!(s.valid & ZIP_STAT_SIZE) || s.size > kMaxEntryBytes) {
            refuse(name, "it is larger than " + megabytes(kMaxEntryBytes));
            continue;
        }
        // With an unknown method stored is false, which selects the seek that works by reading
        // forward.
        Entry e{i, s.size, (s.valid & ZIP_STAT_COMP_METHOD) && s.comp_method == ZIP_CM_STORE};
        files.emplace(name, e);  // libzip has refused a zip with two entries of one name
    }
    p->entries_ = std::move(files);
    return p;
}

// Compares with the slash included, so "a/x" and "ab/y" share no folder. A single file outside any
// folder gives "", as does an empty pack. Refused entries have no say.
std::string ZipProvider::topFolder() const {
    std::string top;
    for (auto& [name, e] : entries_) {
        const size_t slash = name.find('/');
        if (slash == std::string::npos || (!top.empty() && name.compare(0, slash + 1, top) != 0)) return {};
        top = name.substr(0, slash + 1);
    }
    return top.empty() ? top : top.substr(0, top.size() - 1);
}

std::unique_ptr<ZipProvider> ZipProvider::subPack(const std::string& folder) const {
    std::unique_ptr<ZipProvider> p(new ZipProvider);
    p->path_ = path_ + "/" + folder;
    p->archive_ = archive_;
    const std::string prefix = folder + "/";
    // Only the names are shortened: "a/b/y" becomes "b/y" under "a", with the same index in the
    // shared archive. The list of refused names is not carried over, and a folder without entries
    // gives an empty pack, not null.
    for (auto& [name, e] : entries_)
        if (name.compare(0, prefix.size(), prefix) == 0) p->entries_.emplace(name.substr(prefix.size()), e);
    return p;
}

bool ZipProvider::exists(const std::string& file) const { return entries_.count(file) > 0; }

std::optional<std::vector<uint8_t>> ZipProvider::read(const std::string& file) const {
    auto it = entries_.find(file);
    if (it == entries_.end()) return std::nullopt;
    // Checked before the buffer is allocated, because its length comes from the size the archive
    // declares.
    if (it->second.size > kMaxWholeReadBytes) {
        Log::debug("Resources: " + file + " in " + path_ + " is not read: it is larger than " +
                   megabytes(kMaxWholeReadBytes));
        return std::nullopt;
    }
    auto stream = open(file);
    if (!stream) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(it->second.size));
    size_t done = 0;
    // One read may return less than asked. The result is the whole entry or nothing; an empty
    // entry skips the loop and gives an empty vector, unlike a missing file.
    while (done < bytes.size()) {
        const int64_t n = stream->read(bytes.data() + done, bytes.size() - done);
        if (n <= 0) return std::nullopt;
        done += static_cast<size_t>(n);
    }
    return bytes;
}

std::vector<std::string> ZipProvider::list(const std::string& folder) const {
    std::vector<std::string> out;
    const std::string prefix = folder.empty() ? std::string() : folder + "/";
    // The map is sorted, so names with one prefix lie side by side and the walk stops at the first
    // that differs. The slash in the prefix keeps "art" from matching "artist/x.png"; an empty
    // folder matches all names.
    for (auto it = entries_.lower_bound(prefix); it != entries_.end() && it->first.compare(0, prefix.size(), prefix) == 0;
         ++it)
        out.push_back(it->first);
    return out;
}

std::unique_ptr<ResourceStream> ZipProvider::open(const std::string& file) const {
    auto it = entries_.find(file);
    if (it == entries_.end()) return nullptr;
    auto stream = std::make_unique<ZipStream>(archive_, it->second, file);
    // A stream is handed out only once its entry is open, so callers get null instead of a stream
    // that fails on its first read.
    if (!stream->start()) return nullptr;
    return stream;
}

}  // namespace cb
