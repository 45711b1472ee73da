// The content the engine serves by name: audio clips with their lengths, animation clips with
// their lengths and events, pictures by resource path, and the content JSON files. Read from the
// content folder on first use and kept for the life of the engine.
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Reflection.h"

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
    explicit Library(std::filesystem::path contentDir);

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
    std::filesystem::path contentDir;
    std::map<std::string, Json, std::less<>> files;
    std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips;
    std::map<std::string, std::unique_ptr<AnimationClip>, std::less<>> animations;
    bool clipsLoaded = false;
    bool animationsLoaded = false;
};

}  // namespace sb
