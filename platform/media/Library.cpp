/*
 * Serves content by name from maps that fill on first use. ContentFile reads a JSON file, through
 * the shared store or directly, and keeps the outcome, failures included; the audio clips,
 * animation clips, picture paths and item ids are built from it when first asked for. Clip and
 * Animation hand out pointers to entries that are not erased or replaced once loading is done, so
 * they last as long as the library. LoadSprite answers from the declared names and opens no
 * picture.
 */
#include "platform/media/Library.h"

#include "platform/engine/JsonText.h"
#include "platform/engine/Log.h"
#include "platform/engine/ReflectionJson.h"

namespace sb {

Library::Library(std::filesystem::path dir, std::shared_ptr<ContentStore> shared)
    : contentDir(std::move(dir)), store(std::move(shared)) {}

const Json* Library::ContentFile(std::string_view relativePath) {
    auto it = files.find(relativePath);
    if (it != files.end()) return it->second.get();
    std::shared_ptr<const Json> parsed;
    // Checked before the path is joined to the folder, so "../x.json" is refused without touching
    // the disk.
    if (!IsSafeResourcePath(relativePath)) {
        Log::Error("Content path leaves the content folder: " + std::string(relativePath));
    } else {
        const auto path = contentDir / std::string(relativePath);
        const ContentStore::File file = store ? store->Get(path) : ContentStore::Parse(path);
        if (file.missing)
            Log::Error("Missing content file " + path.string());
        else if (!file.json)
            Log::Error("Content file " + path.string() + " is not valid JSON");
        parsed = file.json;
    }
    // A null result is stored too, so a bad file is reported once and later calls get null without
    // another read.
    auto [pos, _] = files.emplace(std::string(relativePath), std::move(parsed));
    return pos->second.get();
}

void Library::LoadClips() {
    // Set before reading, so a missing or malformed clips.json is not tried again.
    clipsLoaded = true;
    const Json* j = ContentFile("clips.json");
    if (!j || !j->is_object()) return;
    for (auto it = j->begin(); it != j->end(); ++it) {
        auto clip = std::make_unique<AudioClip>();
        clip->name = it.key();
        // Takes "x": 1.5 as well as "x": {"length": 1.5}; with anything else the length stays 0.
        if (it->is_number())
            clip->length = it->get<float>();
        else if (it->is_object() && it->contains("length") && (*it)["length"].is_number())
            clip->length = (*it)["length"].get<float>();
        clips[clip->name] = std::move(clip);
    }
}

const AudioClip* Library::Clip(std::string_view name) {
    if (!clipsLoaded) LoadClips();
    auto it = clips.find(name);
    if (it != clips.end()) return it->second.get();
    Log::Warning("Unknown audio clip " + std::string(name));
    auto clip = std::make_unique<AudioClip>();
    clip->name = std::string(name);
    // Taken before the move. The clip lives on the heap, so its address holds while the map grows.
    auto* raw = clip.get();
    clips[clip->name] = std::move(clip);
    return raw;
}

void Library::LoadAnimations() {
    animationsLoaded = true;
    const Json* j = ContentFile("animations.json");
    if (!j || !j->is_object()) return;
    for (auto it = j->begin(); it != j->end(); ++it) {
        auto clip = std::make_unique<AnimationClip>();
        clip->name = it.key();
        const Json& v = *it;
        if (v.is_object()) {
            clip->length = ValueOr(v, "length", 0.f);
            clip->loop = ValueOr(v, "loop", false);
            if (v.contains("events") && v["events"].is_array()) {
                for (const auto& e : v["events"]) {
                    // An entry without a function name is dropped. The rest keep the file's order,
                    // which Animation::Update walks as time order, so the file has to list them by
                    // rising time.
                    if (!e.is_object() || !e.contains("function") || !e["function"].is_string()) continue;
                    clip->events.push_back({ValueOr(e, "time", 0.f), e["function"].get<std::string>()});
                }
            }
        }
        animations[clip->name] = std::move(clip);
    }
}

const AnimationClip* Library::Animation(std::string_view name) {
    if (!animationsLoaded) LoadAnimations();
    auto it = animations.find(name);
    if (it != animations.end()) return it->second.get();
    auto clip = std::make_unique<AnimationClip>();
    clip->name = std::string(name);
    auto* raw = clip.get();
    animations[clip->name] = std::move(clip);
    return raw;
}

bool Library::IsSafeResourcePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
    // The `<=` catches a trailing slash: for "a/" the second round starts at 2, the size, finds an
    // empty part and refuses the path.
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        const auto part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

const Json* Library::Pictures() { return ContentFile("pictures.json"); }

const Library::NameSet& Library::Names(std::string_view file, FileNames& names) {
    if (!names.read) {
        names.read = true;
        if (const Json* j = ContentFile(file); j && j->is_object())
            for (auto it = j->begin(); it != j->end(); ++it) names.keys.insert(it.key());
    }
    return names.keys;
}

std::optional<std::string> Library::LoadSprite(std::string_view path) {
    if (!IsSafeResourcePath(path)) {
        Log::Error("Picture path leaves the resource root: " + std::string(path));
        return std::nullopt;
    }
    if (Names("pictures.json", pictureNames).contains(path)) return std::string(path);
    // Item pictures: "Level1/" followed by an item id of the catalogue.
    constexpr std::string_view kItems = "Level1/";
    // The item list is consulted when the path is no declared picture and has this prefix;
    // "Level1/17" looks up "17".
    if (path.substr(0, kItems.size()) == kItems && Names("items.json", itemIds).contains(path.substr(kItems.size())))
        return std::string(path);
    Log::Warning("No picture at " + std::string(path));
    return std::nullopt;
}

}  // namespace sb
