// The preferences store: 32-bit signed integers under text keys, kept in "prefs.json" in the
// data folder. An absent key reads 0. Every write is durable when it returns (the whole store
// is replaced atomically), or, inside a SaveStep, when the step commits; either way a crash keeps
// the old value or the new one. A store that cannot be read is moved aside with an error and
// the game goes on with an empty one. Lookups and writes cost O(log n) plus one pass over the
// store to copy it out; a step that sets many keys writes it once.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/storage/DataFolder.h"

namespace sb {

class Preferences {
public:
    explicit Preferences(DataFolder& folder);
    // A store in a folder of its own on disk (tools, tests): `file`'s folder, opened as a DataFolder.
    explicit Preferences(const std::filesystem::path& file);
    ~Preferences();

    int32_t GetInt(std::string_view key) const;
    // False when the value was not saved (the failure is reported by the data folder) or the key
    // is not valid UTF-8 (nothing changes then).
    bool SetInt(std::string_view key, int32_t value);
    bool HasKey(std::string_view key) const;
    size_t Count() const { return values.size(); }
    // The file as written: a pretty-printed JSON object, keys in byte order. Kept between writes:
    // a value that keeps its number of digits is patched in place, anything else rebuilds it.
    const std::string& Serialize() const;

    static constexpr const char* kFileName = "prefs.json";

private:
    void Load();
    std::unique_ptr<DataFolder> own;
    DataFolder& folder;
    struct Entry {
        int32_t value = 0;
        mutable size_t at = 0, digits = 0;  // where the value's digits stand in `text`
    };
    std::map<std::string, Entry, std::less<>> values;
    mutable std::string text;  // empty: to be rebuilt
};

// The current engine's store (defined with the engine: the store knows no engine).
namespace Prefs {
int32_t GetInt(std::string_view key);
bool SetInt(std::string_view key, int32_t value);
}  // namespace Prefs

}  // namespace sb
