/*
 * Implements the data folder on top of functions the page supplies as WebAssembly imports. Each
 * call passes names and contents as a pointer and a 32-bit length, since a string_view has no
 * terminating zero the page could rely on. The writing methods first announce themselves through
 * storage::SavePoint, then call the page and turn a zero result into an error text that names the
 * file. No state is kept here, so each answer comes from the page.
 */
#include "frontends/web/WebStorage.h"

#include <algorithm>
#include <cstdint>

// The page's side (storage.js): names and contents as (pointer, length) in the module's memory.
#define SB_IMPORT(name) extern "C" __attribute__((import_module("storage"), import_name(#name)))
SB_IMPORT(stat) int sb_storage_stat(const char* name, uint32_t nameLength);
SB_IMPORT(size) int32_t sb_storage_size(const char* name, uint32_t nameLength);
SB_IMPORT(read) int sb_storage_read(const char* name, uint32_t nameLength, char* to, uint32_t length);
SB_IMPORT(replace) int sb_storage_replace(const char* name, uint32_t nameLength, const char* data, uint32_t length);
SB_IMPORT(append) int sb_storage_append(const char* name, uint32_t nameLength, const char* data, uint32_t length);
SB_IMPORT(remove) int sb_storage_remove(const char* name, uint32_t nameLength);
SB_IMPORT(rename) int sb_storage_rename(const char* from, uint32_t fromLength, const char* to, uint32_t toLength);
SB_IMPORT(list_size) uint32_t sb_storage_list_size();
SB_IMPORT(list) void sb_storage_list(char* to, uint32_t length);

namespace sb::web {
namespace {
uint32_t Length(std::string_view s) { return static_cast<uint32_t>(s.size()); }
}  // namespace

std::string WebStorage::Describe(std::string_view name) const {
    return std::string(name) + " (in the browser's storage)";
}

bool WebStorage::Prepare(std::string&) { return true; }

StorageBackend::Kind WebStorage::Stat(std::string_view name) const {
    // Any nonzero answer counts as a file; Kind::Other is never returned here.
    return sb_storage_stat(name.data(), Length(name)) ? Kind::File : Kind::Missing;
}

std::optional<std::string> WebStorage::Read(std::string_view name, std::string& error) const {
    const int32_t size = sb_storage_size(name.data(), Length(name));
    // A negative size gives no text and leaves `error` untouched, unlike the failed read below,
    // which fills it. Size 0 is an existing empty file and yields an empty string.
    if (size < 0) return std::nullopt;
    std::string text(static_cast<size_t>(size), '\0');
    if (!sb_storage_read(name.data(), Length(name), text.data(), Length(text))) {
        error = "cannot read " + Describe(name);
        return std::nullopt;
    }
    return text;
}

bool WebStorage::Replace(std::string_view name, std::string_view content, std::string& error) {
    storage::SavePoint("rename", name);
    if (sb_storage_replace(name.data(), Length(name), content.data(), Length(content))) return true;
    error = "cannot write " + Describe(name);
    return false;
}

bool WebStorage::Append(std::string_view name, std::string_view content, std::string& error) {
    storage::SavePoint("write", name);
    if (sb_storage_append(name.data(), Length(name), content.data(), Length(content))) return true;
    error = "cannot append to " + Describe(name);
    return false;
}

bool WebStorage::Remove(std::string_view name, std::string& error) {
    storage::SavePoint("unlink", name);
    if (sb_storage_remove(name.data(), Length(name))) return true;
    error = "cannot remove " + Describe(name);
    return false;
}

bool WebStorage::Rename(std::string_view from, std::string_view to, std::string& error) {
    storage::SavePoint("rename", from);
    if (sb_storage_rename(from.data(), Length(from), to.data(), Length(to))) return true;
    error = "cannot rename " + Describe(from) + ": no such file";
    return false;
}

std::vector<std::string> WebStorage::List() const {
    // The size is asked first, so that the page can fill a buffer of just that length with names
    // separated by zero bytes.
    std::string all(sb_storage_list_size(), '\0');
    sb_storage_list(all.data(), Length(all));
    std::vector<std::string> names;
    for (size_t at = 0; at < all.size();) {
        const size_t end = all.find('\0', at);
        names.push_back(all.substr(at, end - at));
        // The last name may lack its zero: substr has then taken the rest, and going on would wrap
        // `end + 1` to 0 and start over. "a\0b" gives "a" at 0 and "b" at 2, then stops here.
        if (end == std::string::npos) break;
        at = end + 1;
    }
    std::erase_if(names, [](const std::string& n) { return n.empty(); });
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace sb::web
