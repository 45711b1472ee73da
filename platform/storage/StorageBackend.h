// The storage a data folder lives on: whole files under plain names (no folder parts), each
// replaced atomically and durably. DiskStorage keeps them in a folder on disk, MemoryStorage in
// memory (tests, simulations); another platform (a browser) adds its own backend with the same
// promises, and DataFolder builds its transactions on top of these primitives alone.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sb {

class StorageBackend {
public:
    enum class Kind { Missing, File, Other };  // Other: something under the name that is not a file

    virtual ~StorageBackend() = default;

    // What messages call the file (its full path on disk).
    virtual std::string Describe(std::string_view name) const = 0;
    // Makes the folder ready for writing (created when missing). False, with the reason, when it
    // cannot hold files (not a folder, no access); reads still work as far as they can.
    virtual bool Prepare(std::string& error) = 0;
    virtual Kind Stat(std::string_view name) const = 0;
    // The whole file; nullopt when it is missing or cannot be read (the reason in `error`).
    virtual std::optional<std::string> Read(std::string_view name, std::string& error) const = 0;
    // Replaces the file with `content` atomically and durably: when it returns true, a crash at
    // any later moment keeps the new content; a crash before then keeps the old content or the
    // new one, never a mix. False (nothing changed) with the reason on failure.
    virtual bool Replace(std::string_view name, std::string_view content, std::string& error) = 0;
    // Appends to the file (created when missing) and makes the append durable; a crash loses at
    // most the bytes being appended.
    virtual bool Append(std::string_view name, std::string_view content, std::string& error) = 0;
    // Removes the file durably; a missing file is success.
    virtual bool Remove(std::string_view name, std::string& error) = 0;
    // Renames durably; `to` must not exist.
    virtual bool Rename(std::string_view from, std::string_view to, std::string& error) = 0;
    // The names of the files in the folder, sorted.
    virtual std::vector<std::string> List() const = 0;
};

// Save points: every backend calls the hook just before each step a crash could interrupt
// (each write, sync, rename and removal), naming the step ("fsync", "rename", …) and the file.
// Tests set it to end the process at the n-th point; null (the default) costs one test.
namespace storage {
using SavePointHook = std::function<void(std::string_view step, std::string_view name)>;
void SetSavePointHook(SavePointHook hook);
void SavePoint(std::string_view step, std::string_view name);
}  // namespace storage

}  // namespace sb
