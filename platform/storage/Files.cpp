#include "platform/storage/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>

#include "platform/engine/Log.h"

namespace sb::files {
namespace fs = std::filesystem;

namespace {
bool WriteAll(int fd, std::string_view data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Files are handled through the POSIX calls alone (no file streams, no std::filesystem
// operations), which every target has, the browser's WebAssembly system interface among them.
bool Stat(const fs::path& path, struct stat& st) { return ::stat(path.c_str(), &st) == 0; }

// Makes the folder and its missing parents; an error shows later, when a file in it is opened.
void MakeFolders(const fs::path& folder) {
    fs::path at;
    for (const fs::path& part : folder) {
        at /= part;
        struct stat st {};
        if (!at.empty() && !Stat(at, st)) ::mkdir(at.c_str(), 0755);
    }
}

void SyncFolder(const fs::path& folder) {
    const int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}
}  // namespace

bool Exists(const fs::path& path) {
    struct stat st {};
    return Stat(path, st) && S_ISREG(st.st_mode);
}

bool Taken(const fs::path& path) {
    struct stat st {};
    return Stat(path, st);
}

std::optional<std::string> ReadText(const fs::path& path) {
    if (!Taken(path)) return std::nullopt;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Log::Error("Cannot read " + path.string() + ": " + std::strerror(errno));
        return std::nullopt;
    }
    std::string text;
    char chunk[16384];
    while (true) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int e = errno;
            ::close(fd);
            Log::Error("Cannot read " + path.string() + ": " + std::strerror(e));
            return std::nullopt;
        }
        text.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    return text;
}

std::optional<char> LastByte(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<char> last;
    char c = 0;
    if (::lseek(fd, -1, SEEK_END) >= 0 && ::read(fd, &c, 1) == 1) last = c;
    ::close(fd);
    return last;
}

bool WriteText(const fs::path& path, std::string_view text) {
    const fs::path folder = path.parent_path();
    if (!folder.empty()) MakeFolders(folder);
    std::random_device rd;
    const fs::path temp = path.string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(rd());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error("Cannot write " + path.string() + ": " + std::strerror(errno));
        return false;
    }
    const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    const int savedErrno = errno;
    ::close(fd);
    if (!written) {
        ::unlink(temp.c_str());
        Log::Error("Cannot write " + path.string() + ": " + std::strerror(savedErrno));
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int e = errno;
        ::unlink(temp.c_str());
        Log::Error("Cannot replace " + path.string() + ": " + std::strerror(e));
        return false;
    }
    SyncFolder(folder);
    return true;
}

fs::path MoveAside(const fs::path& path, std::string_view why) {
    const auto now = std::chrono::system_clock::now();
    const auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    fs::path aside = path.string() + ".unreadable-" + std::to_string(stamp);
    for (int n = 1; Exists(aside); ++n)
        aside = path.string() + ".unreadable-" + std::to_string(stamp) + "-" + std::to_string(n);
    if (::rename(path.c_str(), aside.c_str()) != 0) {
        Log::Error("The file " + path.string() + " cannot be read (" + std::string(why) +
                   ") and could not be moved aside: " + std::strerror(errno));
        return {};
    }
    SyncFolder(path.parent_path());
    Log::Error("The file " + path.string() + " cannot be read (" + std::string(why) + "); it was moved to " +
               aside.string());
    return aside;
}

bool AppendLine(const fs::path& path, std::string_view line) {
    if (!path.parent_path().empty()) MakeFolders(path.parent_path());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error("Cannot append to " + path.string() + ": " + std::strerror(errno));
        return false;
    }
    std::string data(line);
    data.push_back('\n');
    const bool ok = WriteAll(fd, data) && ::fdatasync(fd) == 0;
    ::close(fd);
    if (!ok) Log::Error("Cannot append to " + path.string());
    return ok;
}

}  // namespace sb::files
