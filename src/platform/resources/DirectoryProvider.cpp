#include "platform/resources/DirectoryProvider.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>

#include "platform/core/Log.h"
#include "platform/resources/FileStream.h"

namespace cb {

namespace {

std::atomic<bool> gRealPathCheck{false};

// Closes a descriptor when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(Fd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    Fd& operator=(Fd&& o) noexcept {
        if (this != &o) {
            reset();
            fd_ = std::exchange(o.fd_, -1);
        }
        return *this;
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    explicit operator bool() const { return fd_ >= 0; }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// The path an open descriptor stands for; "" when the system cannot say.
std::string pathOfFd(int fd) {
    char buffer[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof buffer) return {};
    return std::string(buffer, static_cast<size_t>(n));
}

bool isBeneath(const std::string& path, const std::string& root) {
    if (root.empty() || path.empty()) return false;
    if (root == "/") return path.front() == '/';
    return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                            path[root.size()] == '/');
}

// Opens `rel` beneath the folder `dirFd` stands for; -1 with errno set (EXDEV: it leads out).
int openBeneath(int dirFd, const std::string& rel, int flags) {
    if (!gRealPathCheck.load(std::memory_order_relaxed)) {
        open_how how{};
        how.flags = static_cast<uint64_t>(flags) | O_CLOEXEC;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
        const long fd = ::syscall(SYS_openat2, dirFd, rel.c_str(), &how, sizeof how);
        if (fd >= 0 || (errno != ENOSYS && errno != EPERM)) return static_cast<int>(fd);
        // No openat2 here (an old kernel, or a sandbox that forbids it).
        gRealPathCheck.store(true);
    }
    const std::string root = pathOfFd(dirFd);
    Fd fd(::openat(dirFd, rel.c_str(), flags | O_CLOEXEC));
    if (!fd) return -1;
    if (!isBeneath(pathOfFd(fd.get()), root)) {
        errno = EXDEV;
        return -1;
    }
    return fd.release();
}

enum class Kind { Regular, Folder, Missing, Refused };

struct Lookup {
    Kind kind = Kind::Missing;
    Fd fd;  // O_PATH, for Regular and Folder
    struct stat st {};
    std::string why;  // for Refused
    std::string where;  // the folder that leads out, when it is not the file itself
};

const char* typeName(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// The first folder of `file` (or `file` itself) that leads outside the pack; "" when none does.
std::string firstOutside(int rootFd, const std::string& file) {
    for (size_t slash = file.find('/');; slash = file.find('/', slash + 1)) {
        const std::string prefix = file.substr(0, slash);
        Fd fd(openBeneath(rootFd, prefix, O_PATH));
        if (!fd && errno == EXDEV) return prefix;
        if (!fd || slash == std::string::npos) return {};
    }
}

Lookup lookup(int rootFd, const std::string& file) {
    Lookup out;
    out.fd = Fd(openBeneath(rootFd, file, O_PATH));
    if (!out.fd) {
        const int err = errno;
        if (err == EXDEV || ((err == ENOENT || err == ENOTDIR) && gRealPathCheck.load())) {
            // Named after the link that leads out, so that a linked folder gets one line.
            out.where = firstOutside(rootFd, file);
            if (err == EXDEV && out.where.empty()) out.where = file;
            if (!out.where.empty()) {
                out.kind = Kind::Refused;
                out.why = "it leads outside the pack";
                return out;
            }
        }
        if (err == ELOOP) {
            out.kind = Kind::Refused;
            out.why = "its links go round in a loop";
        } else if (err == ENOENT) {
            // A link that names nothing is refused, a name that is not there is just missing.
            Fd link(openBeneath(rootFd, file, O_PATH | O_NOFOLLOW));
            struct stat st {};
            if (link && ::fstat(link.get(), &st) == 0 && S_ISLNK(st.st_mode)) {
                out.kind = Kind::Refused;
                out.why = "it is a link to nothing";
            }
        } else if (err != ENOTDIR && err != ENAMETOOLONG) {
            out.kind = Kind::Refused;
            out.why = std::string("it cannot be opened (") + std::strerror(err) + ")";
        }
        return out;
    }
    if (::fstat(out.fd.get(), &out.st) != 0) {
        out.kind = Kind::Refused;
        out.why = std::string("it cannot be opened (") + std::strerror(errno) + ")";
    } else if (S_ISREG(out.st.st_mode)) {
        out.kind = Kind::Regular;
    } else if (S_ISDIR(out.st.st_mode)) {
        out.kind = Kind::Folder;
    } else {
        out.kind = Kind::Refused;
        out.why = std::string("it is ") + typeName(out.st.st_mode);
    }
    return out;
}

}  // namespace

struct DirectoryProvider::State {
    mutable std::mutex mutex;
    std::set<std::string> reported;  // refusals already logged
    bool recording = false;
    std::vector<OpenRecord> record;

    Fd rootFd(const std::string& root) const { return Fd(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)); }

    // One line per refused name, however often it is asked for; a file in a folder that
    // leads out is refused by the folder's name.
    void refuse(const std::string& file, const std::string& why, const std::string& where = {}) {
        const std::string& name = where.empty() || where == file ? file : where;
        std::lock_guard lock(mutex);
        if (recording)
            record.push_back({file, {}, name == file ? why : "\"" + name + "\": " + why});
        if (!reported.insert(name).second) return;
        Log::debug("Resources: \"" + name + "\" is not read: " + why);
    }

    void opened(const std::string& file, int fd) {
        std::lock_guard lock(mutex);
        if (recording) record.push_back({file, pathOfFd(fd), {}});
    }

    // The file opened for reading, or -1 (logged when refused).
    Fd openRegular(const std::string& root, const std::string& file, struct stat& st) {
        Fd dir = rootFd(root);
        if (!dir) return Fd();
        Lookup l = lookup(dir.get(), file);
        if (l.kind == Kind::Refused || l.kind == Kind::Folder) {
            refuse(file, l.kind == Kind::Folder ? "it is a folder" : l.why, l.where);
            return Fd();
        }
        if (l.kind != Kind::Regular) return Fd();
        // Opened again for reading: O_PATH opens nothing, so a FIFO or device is never opened.
        // Non-blocking in case the name was swapped for a FIFO since.
        Fd fd(openBeneath(dir.get(), file, O_RDONLY | O_NONBLOCK | O_NOCTTY));
        if (!fd) return Fd();
        if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_ino != l.st.st_ino ||
            st.st_dev != l.st.st_dev) {
            refuse(file, "it changed while it was opened");
            return Fd();
        }
        opened(file, fd.get());
        return fd;
    }
};

DirectoryProvider::DirectoryProvider(std::string root) : root_(std::move(root)), state_(std::make_unique<State>()) {
    if (root_.empty()) root_ = ".";
}

DirectoryProvider::~DirectoryProvider() = default;

void DirectoryProvider::useRealPathCheck(bool on) { gRealPathCheck.store(on); }

void DirectoryProvider::setRecording(bool on) {
    std::lock_guard lock(state_->mutex);
    state_->recording = on;
    state_->record.clear();
}

std::vector<DirectoryProvider::OpenRecord> DirectoryProvider::record() const {
    std::lock_guard lock(state_->mutex);
    return state_->record;
}

bool DirectoryProvider::exists(const std::string& file) const {
    Fd dir = state_->rootFd(root_);
    if (!dir) return false;
    Lookup l = lookup(dir.get(), file);
    if (l.kind == Kind::Refused) state_->refuse(file, l.why, l.where);
    if (l.kind == Kind::Folder) state_->refuse(file, "it is a folder");
    return l.kind == Kind::Regular;
}

std::optional<std::vector<uint8_t>> DirectoryProvider::read(const std::string& file) const {
    struct stat st {};
    Fd fd = state_->openRegular(root_, file, st);
    if (!fd) return std::nullopt;
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(std::max<off_t>(0, st.st_size)));
    uint8_t buffer[64 * 1024];
    while (true) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    return bytes;
}

std::unique_ptr<ResourceStream> DirectoryProvider::open(const std::string& file) const {
    struct stat st {};
    Fd fd = state_->openRegular(root_, file, st);
    if (!fd) return nullptr;
    return std::make_unique<FileStream>(fd.release(), static_cast<int64_t>(st.st_size), file);
}

std::vector<std::string> DirectoryProvider::list(const std::string& folder) const {
    // Links between folders of the pack make a graph: a folder is not entered again below
    // itself (a loop), and a walk stops at a number of folders no book reaches.
    constexpr size_t kMaxFolders = 100000;
    using Id = std::pair<dev_t, ino_t>;
    struct Pending {
        std::string rel;
        std::vector<Id> above;  // the folders it lies in, from the start folder down
    };
    std::vector<std::string> out;
    Fd root = state_->rootFd(root_);
    if (!root) return out;
    std::vector<Pending> pending{{folder, {}}};
    size_t walked = 0;
    while (!pending.empty()) {
        Pending next = std::move(pending.back());
        pending.pop_back();
        Fd dirFd(openBeneath(root.get(), next.rel.empty() ? "." : next.rel, O_RDONLY | O_DIRECTORY | O_NONBLOCK));
        if (!dirFd) continue;
        struct stat st {};
        if (::fstat(dirFd.get(), &st) != 0) continue;
        const Id id{st.st_dev, st.st_ino};
        if (std::find(next.above.begin(), next.above.end(), id) != next.above.end()) continue;
        if (++walked > kMaxFolders) {
            Log::debug("Resources: listing \"" + folder + "\" stopped after " + std::to_string(kMaxFolders) +
                       " folders");
            break;
        }
        next.above.push_back(id);
        DIR* dir = ::fdopendir(dirFd.release());
        if (!dir) continue;
        std::vector<std::string> names;
        while (dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(dir);
        for (const std::string& name : names) {
            const std::string child = next.rel.empty() ? name : next.rel + "/" + name;
            Lookup l = lookup(root.get(), child);
            if (l.kind == Kind::Regular) out.push_back(child);
            else if (l.kind == Kind::Folder) pending.push_back({child, next.above});
            else if (l.kind == Kind::Refused) state_->refuse(child, l.why, l.where);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string DirectoryProvider::realPath(const std::string& file) const {
    Fd dir = state_->rootFd(root_);
    if (!dir) return {};
    Lookup l = lookup(dir.get(), file);
    if (l.kind == Kind::Refused) state_->refuse(file, l.why, l.where);
    if (l.kind != Kind::Regular) return {};
    std::string real = pathOfFd(l.fd.get());
    return real.empty() ? root_ + "/" + file : real;
}

}  // namespace cb
