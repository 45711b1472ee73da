// The preferences store: 32-bit signed integers under text keys, kept in "prefs.json" in the
// data folder. An absent key reads 0. Every write is durable when it returns (the whole store
// is replaced atomically), so a crash keeps the old value or the new one. A store that cannot
// be read is moved aside with an error and the game goes on with an empty one.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace sb {

class Preferences {
public:
    explicit Preferences(std::filesystem::path file);
    int32_t GetInt(std::string_view key) const;
    void SetInt(std::string_view key, int32_t value);
    bool HasKey(std::string_view key) const;
    const std::filesystem::path& File() const { return file; }

    static constexpr const char* kFileName = "prefs.json";

private:
    void Load();
    std::filesystem::path file;
    std::map<std::string, int32_t, std::less<>> values;
};

// The current engine's store.
namespace Prefs {
int32_t GetInt(std::string_view key);
void SetInt(std::string_view key, int32_t value);
}  // namespace Prefs

}  // namespace sb
