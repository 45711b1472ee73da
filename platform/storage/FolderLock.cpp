#include "platform/storage/FolderLock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#if !defined(__wasi__)
#include <sys/file.h>
#endif

namespace sb {

FolderLock::~FolderLock() { Release(); }

void FolderLock::Release() {
    if (fd < 0) return;
    ::close(fd);  // closing the only descriptor of the open file releases its lock
    fd = -1;
}

FolderLock::Result FolderLock::Acquire(const std::filesystem::path& folder, std::string& error) {
    Release();
#if defined(__wasi__)
    (void)folder;
    (void)error;
    return Result::Held;
#else
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path file = folder / kFileName;
    // Close-on-exec: a program the game starts (a web browser for a link) must not inherit the
    // lock and keep the folder held after the game has ended.
    const int opened = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (opened < 0) {
        error = "the lock " + file.string() + " cannot be opened: " + std::strerror(errno);
        return Result::Unlockable;
    }
    // flock locks belong to the open file description, so two opens in one process exclude each
    // other as two processes do.
    while (::flock(opened, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int e = errno;
        ::close(opened);
        if (e == EWOULDBLOCK) {
            error = "the data folder " + folder.string() + " is in use by another copy of the game";
            return Result::InUse;
        }
        error = "the lock " + file.string() + " cannot be taken: " + std::strerror(e);
        return Result::Unlockable;
    }
    fd = opened;
    return Result::Held;
#endif
}

}  // namespace sb
