#include "inventory/SavedFile.h"

#include "platform/engine/Engine.h"
#include "platform/storage/Files.h"

namespace sb::saved {

std::filesystem::path PathOf(std::string_view fileName) { return Engine::Get().config.dataDir / std::string(fileName); }

Found ReadJson(const std::filesystem::path& path, Json& out) {
    if (!files::Exists(path)) {
        // A folder or other non-file under the name is not the player's data, but it must not be
        // written over either: treat it as unreadable.
        if (!files::Taken(path)) return Found::Missing;
        Reject(path, "not a regular file");
        return Found::Rejected;
    }
    const auto text = files::ReadText(path);
    if (!text) {
        Reject(path, "the file cannot be read");
        return Found::Rejected;
    }
    Json parsed = Json::parse(*text, nullptr, false);
    if (parsed.is_discarded()) {
        Reject(path, "not valid JSON");
        return Found::Rejected;
    }
    out = std::move(parsed);
    return Found::Parsed;
}

void Reject(const std::filesystem::path& path, std::string_view why) { files::MoveAside(path, why); }

bool EveryElementHas(const Json& array, std::initializer_list<const char*> members, std::string& why) {
    for (size_t i = 0; i < array.size(); ++i) {
        if (!array[i].is_object()) return why = "entry " + std::to_string(i) + " is not an object", false;
        for (const char* m : members)
            if (!array[i].contains(m)) return why = "entry " + std::to_string(i) + " has no \"" + m + "\"", false;
    }
    return true;
}

bool WriteJson(const std::filesystem::path& path, const Json& json) {
    // Invalid UTF-8 in a name is replaced rather than thrown on, so that a save always completes.
    return files::WriteText(path, json.dump(4, ' ', false, Json::error_handler_t::replace) + "\n");
}

}  // namespace sb::saved
