// What every scene builder uses: the scene's content file, an object tree built from its
// "layout" (names, rects, pictures, labels, buttons, sliders), lookups that record a content
// error naming the file and the field instead of handing a controller a null, the scene's sound
// service and its music object.
//
// Layout nodes: {"name", "rect": [x, y, w, h] (centre relative to the parent's centre, y up,
// on a 1280 x 720 canvas), "active", "image": {"sprite", "color", "fill", "filled"},
// "text": {"text", "size", "color", "align", "bold"}, "button": {"interactable"},
// "slider": {"min", "max", "whole"}, "scrollbar": {"size"}, "animation": "clip",
// "audio": {"clip", "loop", "volume"}, "particles": {"duration"}, "children": [...]}.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"

namespace sb {

class SoundManager;
struct AudioClip;

class SceneKit {
public:
    // Reads content/<file>; a missing or unparsable file is a content error.
    SceneKit(Scene& scene, std::string contentFile);

    Scene& scene;
    const std::string file;
    const Json& data() const { return *root; }

    // What a copy of a template node has of its own: its name, and the x of its rect (when the
    // rect has its four members), as if the node had been copied and changed so.
    struct NodeCopy {
        std::string name;
        float x = 0;
    };
    // Builds the "layout" member (or the given node) under `parent` (a scene root when null).
    GameObject* BuildLayout(const Json& node, GameObject* parent = nullptr, const NodeCopy* copy = nullptr);
    GameObject* BuildLayout() { return BuildLayout(Member("layout"), nullptr); }

    // An object by path from a scene root, active or not; a content error when missing.
    GameObject* Obj(const std::string& path);
    template <class T>
    T* Get(const std::string& path) {
        GameObject* o = Obj(path);
        if (!o) return nullptr;
        T* c = o->GetComponent<T>();
        if (!c) Error(path, std::string("has no ") + T::kTypeName);
        return c;
    }
    // A member of the content root; a content error (and an empty value) when missing.
    const Json& Member(const std::string& name);
    std::string String(const Json& parent, const std::string& name, const std::string& field);
    int32_t Int(const Json& parent, const std::string& name, const std::string& field);
    float Float(const Json& parent, const std::string& name, const std::string& field);

    const AudioClip* Clip(const std::string& name);

    // The scene's sound service from "sound.json" with this scene's overrides.
    SoundManager* AddSoundManager();
    // The scene's own "BgSound" music object (it gives way to a surviving one).
    GameObject* AddMusic();

    void Error(const std::string& field, const std::string& what);
    bool ok() const { return errors.empty(); }
    const std::vector<std::string>& Errors() const { return errors; }

    static Color ParseColor(const Json& value, Color fallback);

private:
    // The library's parsed file, kept for the engine's life: read in place, never copied.
    const Json* root;
    std::vector<std::string> errors;
};

// Builds the objects that live from the first scene on (music, ad manager, analytics) into the
// surviving objects, as the splash scene leaves them.
void BuildSurvivors(Engine& engine);

}  // namespace sb
