#include "platform/storage/Files.h"

#include <sys/stat.h>

#include "platform/engine/Log.h"
#include "platform/storage/DiskStorage.h"

namespace sb::files {
namespace fs = std::filesystem;

bool Exists(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> ReadText(const fs::path& path) {
    std::string error;
    auto text = DiskStorage(path.parent_path()).Read(path.filename().string(), error);
    if (!text && !error.empty()) Log::Error(error);
    return text;
}

bool WriteText(const fs::path& path, std::string_view text) {
    DiskStorage folder(path.parent_path());
    // The folders are made first; when they cannot be, the write says so, naming the file.
    std::string error;
    folder.Prepare(error);
    error.clear();
    if (folder.Replace(path.filename().string(), text, error)) return true;
    Log::Error(error);
    return false;
}

}  // namespace sb::files
