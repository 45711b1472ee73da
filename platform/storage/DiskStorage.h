// A data folder on disk. Every replace writes a temporary file beside the target
// ("NAME.tmp-PID-N"), syncs it, renames it over the target and syncs the folder.
#pragma once
#include <filesystem>

#include "platform/storage/StorageBackend.h"

namespace sb {

class DiskStorage final : public StorageBackend {
public:
    explicit DiskStorage(std::filesystem::path folder);
    const std::filesystem::path& Folder() const { return folder; }

    std::string Describe(std::string_view name) const override;
    bool Prepare(std::string& error) override;
    Kind Stat(std::string_view name) const override;
    std::optional<std::string> Read(std::string_view name, std::string& error) const override;
    bool Replace(std::string_view name, std::string_view content, std::string& error) override;
    bool Append(std::string_view name, std::string_view content, std::string& error) override;
    bool Remove(std::string_view name, std::string& error) override;
    bool Rename(std::string_view from, std::string_view to, std::string& error) override;
    std::vector<std::string> List() const override;

private:
    std::filesystem::path PathOf(std::string_view name) const { return folder / std::string(name); }
    std::filesystem::path folder;
};

}  // namespace sb
