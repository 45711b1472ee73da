// Reading the player's saved JSON files safely: a missing file is not an error, and a file that
// exists but cannot be read, parsed or understood is moved aside (with an error naming it) so
// that the next save can never overwrite the player's data with less.
#pragma once
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/ReflectionJson.h"
#include "platform/storage/DataFolder.h"

namespace sb::saved {

// The current engine's data folder, where every saved file lives (by name).
DataFolder& Data();

// What a load found.
enum class Found { Missing, Rejected, Parsed };

// Reads and parses the file. Missing: nothing is logged or moved. A file that cannot be read or
// is not JSON is moved aside and Rejected is returned.
Found ReadJson(std::string_view fileName, Json& out);

// Moves a file whose content was found wrong aside (the error names the file and why).
void Reject(std::string_view fileName, std::string_view why);

// Whether every element of `array` is an object holding all the named members; the first
// failure is described in `why`.
bool EveryElementHas(const Json& array, std::initializer_list<const char*> members, std::string& why);

// Writes a record as pretty-printed UTF-8 JSON, atomically (or with the open SaveStep).
bool WriteJson(std::string_view fileName, const Json& json);

// Loads a list file: one object whose member `member` is the list, read through its one-field
// wrapper record, every entry holding the `required` members. Missing: the warning "No saved
// card data found." and `list` is kept. Rejected (unreadable or wrong content, set aside): `list`
// becomes empty. Parsed: `list` is replaced and `json` holds the parsed file.
template <class Wrapper, class T>
Found LoadList(std::string_view fileName, const char* member, std::initializer_list<const char*> required,
               std::vector<T>& list, Json& json) {
    const Found found = ReadJson(fileName, json);
    if (found == Found::Missing) {
        Log::Warning("No saved card data found.");
        return found;
    }
    if (found == Found::Rejected) {
        list.clear();
        return found;
    }
    std::vector<T> loaded;
    Wrapper wrapper(loaded);
    std::string why;
    if (!json.is_object() || !json.contains(member))
        why = std::string("it has no \"") + member + "\" list";
    else if (!RecordFromJson(json, wrapper, why) || !EveryElementHas(json[member], required, why))
        why = std::string(member) + " " + why;
    if (!why.empty()) {
        Reject(fileName, why);
        list.clear();
        return Found::Rejected;
    }
    list = std::move(loaded);
    return Found::Parsed;
}

}  // namespace sb::saved
