#include "platform/storage/Files.h"

#include "platform/engine/Log.h"
#include "platform/storage/DiskStorage.h"

namespace sb::files {
namespace fs = std::filesystem;

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::optional<std::string> ReadText(const fs::path& path) {
    std::string error;
    auto text = DiskStorage(path.parent_path()).Read(path.filename().string(), error);
    if (!text && !error.empty()) Log::Error(error);
    return text;
}

bool WriteText(const fs::path& path, std::string_view text) {
    std::error_code ec;
    if (!path.parent_path().empty()) fs::create_directories(path.parent_path(), ec);
    std::string error;
    if (DiskStorage(path.parent_path()).Replace(path.filename().string(), text, error)) return true;
    Log::Error(error);
    return false;
}

}  // namespace sb::files
