// A data folder held in memory: no disk, no syncs. Simulations and tests that need no files use
// it; the files outlive an engine when the same MemoryStorage is handed to the next one (a
// relaunch), and Files() shows or plants them. Failures can be switched on to test their reporting.
#pragma once
#include <cstddef>
#include <map>

#include "platform/storage/StorageBackend.h"

namespace sb {

class MemoryStorage final : public StorageBackend {
public:
    std::map<std::string, std::string, std::less<>>& Files() { return files; }
    // While set, every change fails with this reason (a read-only folder).
    std::string failWrites;
    // The bytes the folder holds at most (a disk that fills up): a replace or append that would
    // pass it fails, as with no space left on the device. 0: no bound.
    size_t capacity = 0;
    // While set, removals fail with this reason (an I/O error).
    std::string failRemoves;

    std::string Describe(std::string_view name) const override { return "memory:" + std::string(name); }
    bool Prepare(std::string& error) override;
    Kind Stat(std::string_view name) const override;
    std::optional<std::string> Read(std::string_view name, std::string& error) const override;
    bool Replace(std::string_view name, std::string_view content, std::string& error) override;
    bool Append(std::string_view name, std::string_view content, std::string& error) override;
    bool Remove(std::string_view name, std::string& error) override;
    bool Rename(std::string_view from, std::string_view to, std::string& error) override;
    std::vector<std::string> List() const override;

private:
    bool Refused(std::string_view step, std::string_view name, std::string& error);
    bool Full(std::string_view name, size_t oldSize, size_t newSize, std::string& error) const;
    std::map<std::string, std::string, std::less<>> files;
};

}  // namespace sb
