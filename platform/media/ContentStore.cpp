/*
 * Reads a content file into shared, read-only JSON and tells a missing file from one that does not
 * parse.
 */
#include "platform/media/ContentStore.h"

#include "platform/engine/JsonText.h"
#include "platform/engine/ReflectionJson.h"
#include "platform/storage/Files.h"

namespace sb {

ContentStore::File ContentStore::Parse(const std::filesystem::path& path) {
    File file;
    auto text = files::ReadText(path);
    if (!text) {
        file.missing = true;
        return file;
    }
    Json parsed = ParseJson(*text);
    // Left null when parsing fails, with `missing` still false.
    if (!parsed.is_discarded()) file.json = std::make_shared<const Json>(std::move(parsed));
    return file;
}

}  // namespace sb
