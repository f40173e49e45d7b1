// Bounded reading of regular files, for the preferences store and assets.
#include "engine/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

namespace {
// Reads a whole file into memory within a size limit and refuses what isn't a regular file.
// ReadRegularFile checks the type by path, opens the file, checks the type again on the
// descriptor, and tests the size both as reported and as the data arrives. The result holds the
// text on success, notFound for ENOENT, or else an error message.
std::string NotRegular(mode_t mode) {
    const char* kind = S_ISDIR(mode)                     ? " (a folder)"
                       : S_ISFIFO(mode)                  ? " (a FIFO)"
                       : S_ISCHR(mode) || S_ISBLK(mode) ? " (a device)"
                       : S_ISSOCK(mode)                  ? " (a socket)"
                                                         : "";
    return std::string("not a regular file") + kind;
}

std::string TooLarge(std::size_t limit) {
    return "file is larger than " + std::to_string(limit) + " bytes";
}
}  // namespace

FileText ReadRegularFile(const std::string& path, std::size_t limit) {
    FileText out;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) {
            out.notFound = true;
        } else {
            out.error = std::strerror(errno);
        }
        return out;
    }
    if (!S_ISREG(st.st_mode)) {
        out.error = NotRegular(st.st_mode);
        return out;
    }
    // Non-blocking, and checked again once open: the file may have been
    // swapped for a FIFO in between.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // The file may have vanished since the stat above, which still counts as not found.
        if (errno == ENOENT) {
            out.notFound = true;
        } else {
            out.error = std::strerror(errno);
        }
        return out;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        out.error = NotRegular(st.st_mode);
        ::close(fd);
        return out;
    }
    if (static_cast<std::uint64_t>(st.st_size) > limit) {
        out.error = TooLarge(limit);
        ::close(fd);
        return out;
    }
    // Read to the end, whatever the size said: the file may grow meanwhile.
    std::string data;
    data.reserve(static_cast<std::size_t>(st.st_size) + 1);
    char chunk[16384];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        // A signal interrupted the read before any data came, so it is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            out.error = std::strerror(errno);
            ::close(fd);
            return out;
        }
        if (n == 0) break;
        // Tested before appending, so data never exceeds the limit. With a limit of 20000, a chunk
        // of 16384 fits, and a further 4000 would make 20384 and is refused; exactly 20000 is
        // accepted.
        if (data.size() + static_cast<std::size_t>(n) > limit) {
            out.error = TooLarge(limit);
            ::close(fd);
            return out;
        }
        data.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    out.text = std::move(data);
    return out;
}
