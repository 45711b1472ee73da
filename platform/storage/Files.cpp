#include "platform/storage/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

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

void SyncFolder(const fs::path& folder) {
    const int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}
}  // namespace

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::optional<std::string> ReadText(const fs::path& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Cannot read " + path.string() + ": " + std::strerror(errno));
        return std::nullopt;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        Log::Error("Cannot read " + path.string());
        return std::nullopt;
    }
    return buffer.str();
}

bool WriteText(const fs::path& path, std::string_view text) {
    std::error_code ec;
    const fs::path folder = path.parent_path();
    if (!folder.empty()) fs::create_directories(folder, ec);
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
        fs::remove(temp, ec);
        Log::Error("Cannot write " + path.string() + ": " + std::strerror(savedErrno));
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int e = errno;
        fs::remove(temp, ec);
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
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        Log::Error("The file " + path.string() + " cannot be read (" + std::string(why) +
                   ") and could not be moved aside: " + ec.message());
        return {};
    }
    SyncFolder(path.parent_path());
    Log::Error("The file " + path.string() + " cannot be read (" + std::string(why) + "); it was moved to " +
               aside.string());
    return aside;
}

bool AppendLine(const fs::path& path, std::string_view line) {
    std::error_code ec;
    if (!path.parent_path().empty()) fs::create_directories(path.parent_path(), ec);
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
