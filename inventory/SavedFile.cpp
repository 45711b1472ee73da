#include "inventory/SavedFile.h"

#include "platform/engine/Engine.h"
#include "platform/engine/JsonText.h"

namespace sb::saved {

DataFolder& Data() { return Engine::Get().data; }

Found ReadJson(std::string_view fileName, Json& out) {
    switch (Data().Stat(fileName)) {
        case StorageBackend::Kind::Missing:
            return Found::Missing;
        case StorageBackend::Kind::Other:
            // A folder or other non-file under the name is not the player's data, but it must not
            // be written over either: treat it as unreadable.
            Reject(fileName, "not a regular file");
            return Found::Rejected;
        case StorageBackend::Kind::File:
            break;
    }
    const auto text = Data().Read(fileName);
    if (!text) {
        Reject(fileName, "the file cannot be read");
        return Found::Rejected;
    }
    Json parsed = ParseJson(*text);
    if (parsed.is_discarded()) {
        Reject(fileName, "not valid JSON");
        return Found::Rejected;
    }
    out = std::move(parsed);
    return Found::Parsed;
}

void Reject(std::string_view fileName, std::string_view why) { Data().MoveAside(fileName, why); }

bool EveryElementHas(const Json& array, std::initializer_list<const char*> members, std::string& why) {
    for (size_t i = 0; i < array.size(); ++i) {
        if (!array[i].is_object()) return why = "entry " + std::to_string(i) + " is not an object", false;
        for (const char* m : members)
            if (!array[i].contains(m)) return why = "entry " + std::to_string(i) + " has no \"" + m + "\"", false;
    }
    return true;
}

bool WriteJson(std::string_view fileName, const Json& json) {
    // Invalid UTF-8 in a name is replaced rather than thrown on, so that a save always completes.
    return Data().Write(fileName, json.dump(4, ' ', false, Json::error_handler_t::replace) + "\n");
}

}  // namespace sb::saved
