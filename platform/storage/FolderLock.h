// One writer per data folder: a running copy of the game holds an exclusive lock on the file
// "shutterbid.lock" in its data folder for its whole run, so that a second copy on the same
// folder refuses to start instead of saving over the first one's steps. The lock is taken before
// the folder is opened (recovery removes temporary files and rolls journals forward, which only
// the folder's one writer may do) and released by the system when the process ends, however it
// ends. The browser has its own lock per tab; there this one holds nothing.
#pragma once
#include <filesystem>
#include <string>

namespace sb {

class FolderLock {
public:
    static constexpr const char* kFileName = "shutterbid.lock";

    enum class Result {
        Held,       // this process holds the folder
        InUse,      // another process holds it; nothing in the folder was touched
        Unlockable  // the lock file cannot be made (a folder that cannot be written): not held
    };

    FolderLock() = default;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    // Takes the lock on `folder` (made first when missing), without waiting. `error` says why
    // when the result is not Held.
    Result Acquire(const std::filesystem::path& folder, std::string& error);
    void Release();
    bool Held() const { return fd >= 0; }

private:
    int fd = -1;
};

}  // namespace sb
