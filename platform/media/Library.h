// The content the engine serves by name: audio clips with their lengths, animation clips with
// their lengths and events, pictures by resource path, and the content JSON files. Read from the
// content folder on first use and kept for the life of the engine.
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Reflection.h"
#include "platform/media/ContentStore.h"

namespace sb {

struct AudioClip {
    std::string name;
    float length = 0;  // seconds
};

struct AnimationEvent {
    float time = 0;
    std::string function;  // an operation of a component on the animated object
};

struct AnimationClip {
    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<AnimationEvent> events;
};

class Library {
public:
    // With a store, content files are parsed once for every engine that shares it.
    explicit Library(std::filesystem::path contentDir, std::shared_ptr<ContentStore> store = nullptr);

    // A content file ("auctions/GamePlay1.json"); null (and an error naming it) when it is
    // missing or not JSON. Parsed once.
    const Json* ContentFile(std::string_view relativePath);
    const std::filesystem::path& ContentDir() const { return contentDir; }

    // Clips from "clips.json"; a name not listed gets a clip of length 0 and a warning.
    const AudioClip* Clip(std::string_view name);
    // Animation clips from "animations.json"; unknown names get a 0-length clip.
    const AnimationClip* Animation(std::string_view name);

    // Whether a resource path stays inside the resource root: relative, no "..", no "\",
    // no empty part.
    static bool IsSafeResourcePath(std::string_view path);
    // A picture by resource path ("Level1/17"): the path itself when it is safe and the
    // picture exists in "pictures.json", otherwise nullopt (logged).
    std::optional<std::string> LoadSprite(std::string_view path);
    // The pictures the content declares (path → description for the window's drawing).
    const Json* Pictures();

private:
    void LoadClips();
    void LoadAnimations();
    using NameSet = std::set<std::string, std::less<>>;
    struct FileNames {
        NameSet keys;
        bool read = false;
    };
    // The member names of a content file's top object, read from it on first use.
    const NameSet& Names(std::string_view file, FileNames& names);
    std::filesystem::path contentDir;
    std::shared_ptr<ContentStore> store;
    // Null for a file that is missing or not JSON.
    std::map<std::string, std::shared_ptr<const Json>, std::less<>> files;
    // The pictures' paths and the catalogue's item ids, for LoadSprite.
    FileNames pictureNames, itemIds;
    std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips;
    std::map<std::string, std::unique_ptr<AnimationClip>, std::less<>> animations;
    bool clipsLoaded = false;
    bool animationsLoaded = false;
};

}  // namespace sb
