// Reading the player's saved JSON files safely: a missing file is not an error, and a file that
// exists but cannot be read, parsed or understood is moved aside (with an error naming it) so
// that the next save can never overwrite the player's data with less.
#pragma once
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Reflection.h"

namespace sb::saved {

// The file's path in the persistent data folder.
std::filesystem::path PathOf(std::string_view fileName);

// What a load found.
enum class Found { Missing, Rejected, Parsed };

// Reads and parses the file. Missing: nothing is logged or moved. A file that cannot be read or
// is not JSON is moved aside and Rejected is returned.
Found ReadJson(const std::filesystem::path& path, Json& out);

// Moves a file whose content was found wrong aside (the error names the file and why).
void Reject(const std::filesystem::path& path, std::string_view why);

// Whether every element of `array` is an object holding all the named members; the first
// failure is described in `why`.
bool EveryElementHas(const Json& array, std::initializer_list<const char*> members, std::string& why);

// Writes a record as pretty-printed UTF-8 JSON, atomically.
bool WriteJson(const std::filesystem::path& path, const Json& json);

}  // namespace sb::saved
