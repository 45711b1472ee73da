/*
 * Keeps the files as a map from name to content, so a change is complete as soon as the map is
 * altered. Changes pass through Refused, which calls the same SavePoint hook as the disk storage
 * and applies failWrites; those that add content then ask Full. Both run before the map is
 * touched, so a refused change leaves the files as they were.
 */
#include "platform/storage/MemoryStorage.h"

namespace sb {

bool MemoryStorage::Refused(std::string_view step, std::string_view name, std::string& error) {
    // The hook runs before failWrites is read, so a hook that sets it makes this very step fail.
    storage::SavePoint(step, name);
    if (failWrites.empty()) return false;
    error = "cannot write " + Describe(name) + ": " + failWrites;
    return true;
}

bool MemoryStorage::Full(std::string_view name, size_t oldSize, size_t newSize, std::string& error) const {
    if (capacity == 0) return false;
    size_t used = 0;
    for (const auto& [n, content] : files) used += content.size();
    // With capacity 100 and 90 bytes used, replacing a 30-byte file by 40 bytes gives 90 - 30 + 40
    // = 100 and fits; 41 would not. oldSize must already be counted in used, or the subtraction
    // would wrap.
    if (used - oldSize + newSize <= capacity) return false;
    error = "cannot write " + Describe(name) + ": No space left on device";
    return true;
}

bool MemoryStorage::Prepare(std::string& error) {
    if (failWrites.empty()) return true;
    error = "the data folder cannot be written: " + failWrites;
    return false;
}

StorageBackend::Kind MemoryStorage::Stat(std::string_view name) const {
    return files.count(name) ? Kind::File : Kind::Missing;
}

std::optional<std::string> MemoryStorage::Read(std::string_view name, std::string&) const {
    const auto it = files.find(name);
    if (it == files.end()) return std::nullopt;
    return it->second;
}

bool MemoryStorage::Replace(std::string_view name, std::string_view content, std::string& error) {
    if (Refused("rename", name, error)) return false;
    const auto it = files.find(name);
    if (Full(name, it == files.end() ? 0 : it->second.size(), content.size(), error)) return false;
    files.insert_or_assign(std::string(name), std::string(content));
    return true;
}

bool MemoryStorage::Append(std::string_view name, std::string_view content, std::string& error) {
    if (Refused("write", name, error)) return false;
    // Nothing is given up by an append, so the old size is passed as 0.
    if (Full(name, 0, content.size(), error)) return false;
    files[std::string(name)].append(content);
    return true;
}

bool MemoryStorage::Remove(std::string_view name, std::string& error) {
    if (Refused("unlink", name, error)) return false;
    // Only a file that exists can fail here; removing a missing one succeeds, as on disk.
    if (!failRemoves.empty() && files.count(name)) {
        error = "cannot remove " + Describe(name) + ": " + failRemoves;
        return false;
    }
    if (const auto it = files.find(name); it != files.end()) files.erase(it);
    return true;
}

bool MemoryStorage::Rename(std::string_view from, std::string_view to, std::string& error) {
    if (Refused("rename", from, error)) return false;
    const auto it = files.find(from);
    if (it == files.end()) {
        error = "cannot rename " + Describe(from) + ": no such file";
        return false;
    }
    // The content is taken out before the insert, so renaming a file to its own name keeps it.
    std::string content = std::move(it->second);
    files.erase(it);
    files.insert_or_assign(std::string(to), std::move(content));
    return true;
}

std::vector<std::string> MemoryStorage::List() const {
    std::vector<std::string> names;
    // The map is ordered by name, so the list comes out sorted without further work.
    for (const auto& [name, content] : files) names.push_back(name);
    return names;
}

}  // namespace sb
