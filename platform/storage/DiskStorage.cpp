/*
 * Carries out the storage operations on real files with POSIX calls, and makes a replace, append,
 * removal or rename durable before answering true. Callers pass a bare file name, which is joined
 * to the one folder the object holds. A failure comes back as false or nullopt with a sentence in
 * error that names the path and the system's reason. Changes to the folder's entries end in
 * SyncFolder, and SavePoint announces the write, sync, rename and unlink steps to an optional
 * hook.
 */
#include "platform/storage/DiskStorage.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>

namespace sb {
namespace fs = std::filesystem;

namespace storage {
namespace {
SavePointHook& Hook() {
    static SavePointHook hook;
    return hook;
}
}  // namespace
void SetSavePointHook(SavePointHook hook) { Hook() = std::move(hook); }
// Called just before the step it names, so a hook that stops there finds the disk as the previous
// step left it. Without a hook it does nothing.
void SavePoint(std::string_view step, std::string_view name) {
    if (Hook()) Hook()(step, name);
}
}  // namespace storage

namespace {
std::string Why(const std::string& what, int e) { return what + ": " + std::strerror(e); }

// A single write may take fewer bytes than asked: of 10 bytes it may take 4, and the loop goes on
// from p + 4 with left at 6. A signal's interruption is retried. On false, errno still holds the
// cause for the caller.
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

// Syncing a file covers its content but not the folder entry that names it, so a new name, a
// rename or a removal could be lost in a power cut without this. The name serves only the hook.
bool SyncFolder(const fs::path& folder, std::string_view name) {
    storage::SavePoint("fsync-folder", name);
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return false;
    const bool ok = ::fsync(dfd) == 0;
    ::close(dfd);
    return ok;
}

// Folders are made, looked at and listed through the POSIX calls alone, which every target has,
// the browser's WebAssembly system interface among them (its C++ library has no file system
// operations). The folder and its missing parents; false when it is not a folder in the end.
bool MakeFolders(const fs::path& folder) {
    fs::path at;
    struct stat st {};
    // For "a/b" this tries "a", then "a/b". A failing mkdir is not an error yet, because the stat
    // at the end decides; a folder made by another process in between is therefore fine.
    for (const fs::path& part : folder) {
        at /= part;
        if (!at.empty() && ::stat(at.c_str(), &st) != 0) ::mkdir(at.c_str(), 0755);
    }
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

uint64_t TempCounter() {
    // The random start makes it unlikely that a process given a reused PID picks the name of a
    // leftover temporary file.
    static uint64_t next = std::random_device{}();
    return ++next;
}
}  // namespace

// The parent path of a bare file name such as "notes.txt" is empty, and an empty path cannot be
// opened; "." stands for the same folder.
DiskStorage::DiskStorage(fs::path f) : folder(f.empty() ? fs::path(".") : std::move(f)) {}

std::string DiskStorage::Describe(std::string_view name) const { return PathOf(name).string(); }

bool DiskStorage::Prepare(std::string& error) {
    struct stat st {};
    // Checked first so that a plain file in the folder's place gets its own message rather than a
    // failed mkdir's.
    if (::stat(folder.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
        error = "the data folder " + folder.string() + " is not a folder";
        return false;
    }
    if (!MakeFolders(folder)) {
        error = Why("the data folder " + folder.string() + " cannot be made", errno);
        return false;
    }
    // Replacing creates and renames entries, which needs both write and search permission on the
    // folder, not just its existence.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        error = Why("the data folder " + folder.string() + " cannot be written", errno);
        return false;
    }
    return true;
}

StorageBackend::Kind DiskStorage::Stat(std::string_view name) const {
    const fs::path path = PathOf(name);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return Kind::Missing;
    // A link is followed for its kind; a dangling one is something, not nothing.
    if (S_ISLNK(st.st_mode)) return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? Kind::File : Kind::Other;
    return S_ISREG(st.st_mode) ? Kind::File : Kind::Other;
}

std::optional<std::string> DiskStorage::Read(std::string_view name, std::string& error) const {
    const fs::path path = PathOf(name);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file leaves error untouched, which is how callers tell it from an unreadable
        // one. They must therefore pass error in empty.
        if (errno != ENOENT) error = Why("cannot read " + path.string(), errno);
        return std::nullopt;
    }
    std::string text;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = Why("cannot read " + path.string(), errno);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return text;
}

bool DiskStorage::Replace(std::string_view name, std::string_view content, std::string& error) {
    const fs::path path = PathOf(name);
    // The temporary file sits in the target's own folder because a rename is atomic only within
    // one file system. The PID and counter give a name such as "a.json.tmp-1234-57".
    const fs::path temp = path.string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(TempCounter());
    storage::SavePoint("write", name);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = Why("cannot write " + path.string(), errno);
        return false;
    }
    bool ok = WriteAll(fd, content);
    if (ok) {
        storage::SavePoint("fsync", name);
        // The content must reach the disk before the rename; otherwise a crash could leave the
        // final name on an empty or partial file.
        ok = ::fsync(fd) == 0;
    }
    // Taken before close and unlink, either of which may overwrite errno.
    const int savedErrno = errno;
    ::close(fd);
    if (!ok) {
        ::unlink(temp.c_str());
        error = Why("cannot write " + path.string(), savedErrno);
        return false;
    }
    storage::SavePoint("rename", name);
    // Until this succeeds the target keeps its old content, so a failure up to here costs only the
    // temporary file.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int e = errno;
        ::unlink(temp.c_str());
        error = Why("cannot replace " + path.string(), e);
        return false;
    }
    // False at this point means the new content is already in place but may not survive a power
    // cut; the old content is gone from the name.
    if (!SyncFolder(folder, name)) {
        error = Why("cannot sync the folder of " + path.string(), errno);
        return false;
    }
    return true;
}

bool DiskStorage::Append(std::string_view name, std::string_view content, std::string& error) {
    const fs::path path = PathOf(name);
    // Asked before the open, since O_CREAT would make the file and hide that its name is new. Only
    // a new name needs the folder sync below.
    const bool existed = Stat(name) == Kind::File;
    storage::SavePoint("write", name);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = Why("cannot append to " + path.string(), errno);
        return false;
    }
    bool ok = WriteAll(fd, content);
    if (ok) {
        storage::SavePoint("fdatasync", name);
        // Unlike fsync this may skip metadata such as the modification time, but it still flushes
        // the new length needed to read the data back.
        ok = ::fdatasync(fd) == 0;
    }
    const int savedErrno = errno;
    ::close(fd);
    if (ok && !existed) ok = SyncFolder(folder, name);
    if (!ok) error = Why("cannot append to " + path.string(), savedErrno);
    return ok;
}

bool DiskStorage::Remove(std::string_view name, std::string& error) {
    const fs::path path = PathOf(name);
    storage::SavePoint("unlink", name);
    if (::unlink(path.c_str()) != 0) {
        // A file already gone counts as removed, and with no entry changed there is nothing to
        // sync.
        if (errno == ENOENT) return true;
        error = Why("cannot remove " + path.string(), errno);
        return false;
    }
    if (!SyncFolder(folder, name)) {
        error = Why("cannot sync the folder of " + path.string(), errno);
        return false;
    }
    return true;
}

bool DiskStorage::Rename(std::string_view from, std::string_view to, std::string& error) {
    const fs::path source = PathOf(from), target = PathOf(to);
    storage::SavePoint("rename", from);
    // An existing target is replaced. Both names lie in the same folder, so one folder sync covers
    // the pair.
    if (::rename(source.c_str(), target.c_str()) != 0) {
        error = Why("cannot rename " + source.string(), errno);
        return false;
    }
    if (!SyncFolder(folder, to)) {
        error = Why("cannot sync the folder of " + target.string(), errno);
        return false;
    }
    return true;
}

std::vector<std::string> DiskStorage::List() const {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(dir);
    }
    // readdir gives no order, so sorting makes the result repeatable. A folder that cannot be
    // opened gives an empty list.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace sb
