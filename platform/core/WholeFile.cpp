#include "platform/core/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace eng {
namespace {

namespace fs = std::filesystem;

// Writes all of `bytes` to `fd`, through short writes and signals.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Writes all of `bytes` and closes `fd`; on failure `reason` is the errno of the first step that failed
// (a full disk often shows only at the close).
bool WriteAndClose(int fd, std::string_view bytes, int& reason) {
    bool ok = WriteAll(fd, bytes);
    reason = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        reason = errno;
    }
    return ok;
}

bool WriteDirectly(const std::string& path, std::string_view bytes, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    int reason = 0;
    bool ok = WriteAndClose(fd, bytes, reason);
    if (!ok) error = std::strerror(reason);
    return ok;
}

}  // namespace

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string& error) {
    std::string target = path;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // Through the link to the file it names, which is then replaced whole like any other.
        std::error_code ec;
        const fs::path real = fs::canonical(path, ec);
        if (ec) return WriteDirectly(path, bytes, error);  // a link to nothing yet: made as asked
        target = real.string();
    }
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) {
            error = std::strerror(EISDIR);
            return false;
        }
        return WriteDirectly(target, bytes, error);
    }

    // A name no other writer in this process or another one picks: the process id and a counter.
    static std::atomic<unsigned> counter{0};
    const fs::path final(target);
    const std::string base =
        (final.parent_path() / ("." + final.filename().string() + ".tmp-")).string() + std::to_string(::getpid()) + "-";
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = base + std::to_string(counter++);
        // 0666 under the user's umask: the file ends up as a plainly written one would.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    int reason = 0;
    bool ok = WriteAndClose(fd, bytes, reason);
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        reason = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        error = std::strerror(reason);
    }
    return ok;
}

}  // namespace eng
