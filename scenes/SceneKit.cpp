/*
 * Turns JSON content into scene objects and supplies the lookups that the scene builders rely on.
 * A SceneKit holds one parsed content file and one scene; BuildLayout creates the object tree,
 * after which Obj and Get find objects in it by path. Bad content goes through Error, which logs
 * and stores a message, and the work continues with a fallback value. Sound and music are read
 * from the shared sound.json instead of the kit's own file. BuildSurvivors uses the same music
 * code for the objects that outlive a scene.
 */
#include "scenes/SceneKit.h"

#include "platform/engine/JsonText.h"

#include <algorithm>

#include "ads/MobAdsNetwork.h"
#include "analytics/GameAnalytics.h"
#include "analytics/RemoteAdSwitches.h"
#include "core/BgSoundController.h"
#include "core/SoundManager.h"
#include "platform/engine/Numbers.h"
#include "platform/engine/ReflectionJson.h"
#include "platform/media/Animation.h"
#include "platform/media/Audio.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/AdManagerBuilder.h"

namespace sb {
namespace {
// One static object, so the references and pointers handed out for missing content stay valid
// after the call returns.
const Json& Empty() {
    static const Json empty = Json::object();
    return empty;
}
}  // namespace

// After construction root is not null and points to a JSON object, which is why the other methods
// use it without a check. With a bad file, each member asked for later is reported as missing too.
SceneKit::SceneKit(Scene& s, std::string contentFile) : scene(s), file(std::move(contentFile)) {
    root = Engine::Get().library.ContentFile(file);
    if (!root || !root->is_object()) {
        Error("(file)", "is missing or not a JSON object");
        root = &Empty();
    }
}

// Records the problem without throwing, and one stored line is enough to make ok() false. Field
// and text are joined by a space, so the text must read on from the field:
// "content/scenes/PawnShop.json: slotGrid is missing".
void SceneKit::Error(const std::string& field, const std::string& what) {
    const std::string line = "content/" + file + ": " + field + " " + what;
    errors.push_back(line);
    Log::Error(line);
}

// Returns a reference into the parsed file, not a copy. Only absence is checked here: a member of
// an unexpected type is returned as it is, and its user has to test it.
const Json& SceneKit::Member(const std::string& name) {
    auto it = root->find(name);
    if (it == root->end()) {
        Error(name, "is missing");
        return Empty();
    }
    return *it;
}

std::string SceneKit::String(const Json& parent, const std::string& name, const std::string& field) {
    auto it = parent.find(name);
    if (it == parent.end() || !it->is_string()) {
        Error(field, "must be a string");
        return {};
    }
    return it->get<std::string>();
}

// The range is tested on the 64-bit value before narrowing, so 3000000000 is reported and gives 0
// instead of wrapping to a negative number. A number written as 2.0 is a floating-point value in
// JSON and is refused as well.
int32_t SceneKit::Int(const Json& parent, const std::string& name, const std::string& field) {
    auto it = parent.find(name);
    if (it == parent.end() || !it->is_number_integer() || it->get<int64_t>() < INT32_MIN ||
        it->get<int64_t>() > INT32_MAX) {
        Error(field, "must be a 32-bit integer");
        return 0;
    }
    return static_cast<int32_t>(it->get<int64_t>());
}

// Whole numbers are accepted too, so 3 reads as 3.0.
float SceneKit::Float(const Json& parent, const std::string& name, const std::string& field) {
    auto it = parent.find(name);
    if (it == parent.end() || !it->is_number()) {
        Error(field, "must be a number");
        return 0;
    }
    return it->get<float>();
}

// Accepts "#RRGGBB" or "#RRGGBBAA" and returns the fallback for any other shape. Being static it
// has no kit to report to, so a malformed colour leaves no content error.
Color SceneKit::ParseColor(const Json& value, Color fallback) {
    if (!value.is_string()) return fallback;
    const std::string s = value.get<std::string>();
    if (s.size() != 7 && s.size() != 9) return fallback;
    if (s[0] != '#') return fallback;
    // Reads the two hex digits at a position and scales them to 0..1; a pair that cannot be read
    // counts as 1. "#FF8000" gives red 255/255 = 1, green 128/255 = about 0.5, blue 0 and, having
    // no fourth pair, alpha 1.
    auto hex = [&](size_t at) -> float {
        long long v = 0;
        size_t used = 0;
        return ReadLong(s.substr(at, 2), v, used, 16) ? static_cast<float>(v) / 255.f : 1.f;
    };
    return {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.f};
}

namespace {
// Where a layout node sits, for content errors ("layout Canvas/Panel.image.sprite"): spelled out
// only when an error needs it (most builds have none; a scene has hundreds of nodes).
class NodePlace {
public:
    NodePlace(const GameObject* parent, const std::string& name) : parent(parent), name(name) {}
    // Builds the prefix on first use and keeps it for further errors of the same node. A null part
    // names a member of the node itself, as in "layout Canvas/Panel.rect".
    std::string Field(const char* part, const char* key) {
        if (text.empty()) text = "layout " + (parent ? parent->Path() + "/" : std::string()) + name;
        std::string out = text;
        if (part) out += std::string(".") + part;
        if (key) out += std::string(".") + key;
        return out;
    }

private:
    const GameObject* parent;
    // A reference, not a copy: the string given to the constructor must outlive this object.
    // BuildLayout meets this by declaring its name before its place.
    const std::string& name;
    std::string text;
};

// A member of a layout node, or the fallback when it is absent. A member of the wrong type is
// a content error (never an exception out of the scene's build).
template <class T>
T Opt(SceneKit& kit, const Json& node, const char* key, T fallback, NodePlace& place, const char* part) {
    auto it = node.find(key);
    if (it == node.end()) return fallback;
    bool fits = false;
    // Bool has to be tested first because it also counts as an arithmetic type; in the other order
    // "bold": 1 would be let through. Any JSON number fits an arithmetic T and is converted, so
    // 2.7 read as an int becomes 2. A T outside these three branches never fits and ends in the
    // error below.
    if constexpr (std::is_same_v<T, bool>)
        fits = it->is_boolean();
    else if constexpr (std::is_arithmetic_v<T>)
        fits = it->is_number();
    else if constexpr (std::is_same_v<T, std::string>)
        fits = it->is_string();
    if (!fits) {
        kit.Error(place.Field(part, key), "has the wrong type");
        return fallback;
    }
    return it->get<T>();
}

// The members a layout node may have, found in one pass over the node.
struct NodeParts {
    const Json* name = nullptr;
    const Json* rect = nullptr;
    const Json* active = nullptr;
    const Json* image = nullptr;
    const Json* text = nullptr;
    const Json* button = nullptr;
    const Json* slider = nullptr;
    const Json* scrollbar = nullptr;
    const Json* animation = nullptr;
    const Json* audio = nullptr;
    const Json* particles = nullptr;
    const Json* children = nullptr;

    // The pointers lead into the node and are valid only as long as it is. Keys not in the table
    // are ignored without an error, so a new kind of layout member needs both a field above and an
    // entry here.
    explicit NodeParts(const Json& node) {
        static constexpr std::pair<std::string_view, const Json * NodeParts::*> kMembers[] = {
            {"name", &NodeParts::name},     {"rect", &NodeParts::rect},           {"active", &NodeParts::active},
            {"image", &NodeParts::image},   {"text", &NodeParts::text},           {"button", &NodeParts::button},
            {"slider", &NodeParts::slider}, {"scrollbar", &NodeParts::scrollbar}, {"animation", &NodeParts::animation},
            {"audio", &NodeParts::audio},   {"particles", &NodeParts::particles}, {"children", &NodeParts::children}};
        // The first member of a name counts, as a lookup by name finds it.
        for (auto it = node.begin(); it != node.end(); ++it)
            for (const auto& [key, member] : kMembers)
                if (it.key() == key) {
                    if (!(this->*member)) this->*member = &*it;
                    break;
                }
    }
};
}  // namespace

// Creates one object, adds a component for each part present, then calls itself for the children.
// Returns null only when the node is not an object; other mistakes are reported and the object is
// still made. The copy's name and x apply to this node alone, since they are not passed on to the
// children.
GameObject* SceneKit::BuildLayout(const Json& node, GameObject* parent, const NodeCopy* copy) {
    if (!node.is_object()) {
        Error("layout", "node must be an object");
        return nullptr;
    }
    const NodeParts parts(node);
    // The name used when the node has none or has one of the wrong type.
    std::string name("Object");
    if (copy) {
        name = copy->name;
    } else if (parts.name) {
        if (parts.name->is_string())
            name = parts.name->get<std::string>();
        else
            Error("layout.name", "has the wrong type");
    }
    NodePlace place(parent, name);
    GameObject* o = parent ? parent->CreateChild(name) : scene.CreateRoot(name);
    if (parts.rect) {
        const auto& r = *parts.rect;
        // For a copy, the first rect number is replaced by copy->x, so the check below skips it.
        // With rect [10, 20, 100, 50] and copy->x = 300 the object lands at (300, 20) with size
        // 100 by 50; without a copy it lands at (10, 20).
        const bool newX = copy && r.is_array() && r.size() == 4;
        if (r.is_array() && r.size() == 4 &&
            std::all_of(r.begin() + (newX ? 1 : 0), r.end(), [](const Json& v) { return v.is_number(); })) {
            o->transform.localPosition = {newX ? copy->x : r[0].get<float>(), r[1].get<float>(), 0};
            o->transform.size = {r[2].get<float>(), r[3].get<float>()};
        } else {
            Error(place.Field(nullptr, "rect"), "must be four numbers");
        }
    }
    bool active = true;
    if (parts.active) {
        if (parts.active->is_boolean())
            active = parts.active->get<bool>();
        else
            Error(place.Field(nullptr, "active"), "has the wrong type");
    }
    o->SetActive(active);
    // Returns null both for an absent part and for one that is not an object, but reports only the
    // second, so the blocks below just skip on null.
    auto part = [&](const Json* member, const char* key) -> const Json* {
        if (!member) return nullptr;
        if (!member->is_object()) {
            Error(place.Field(nullptr, key), "must be an object");
            return nullptr;
        }
        return member;
    };
    if (const Json* j = part(parts.image, "image")) {
        auto* img = o->AddComponent<Image>();
        img->sprite = Opt(*this, *j, "sprite", std::string(), place, "image");
        // Colours bypass Opt: ParseColor is given the component's current colour as fallback, so
        // an unreadable value leaves that colour in place.
        if (auto c = j->find("color"); c != j->end()) img->color = ParseColor(*c, img->color);
        img->fillAmount = Opt(*this, *j, "fill", 1.f, place, "image");
        img->filled = Opt(*this, *j, "filled", false, place, "image");
        img->raycastTarget = Opt(*this, *j, "raycastTarget", true, place, "image");
    }
    if (const Json* j = part(parts.text, "text")) {
        auto* t = o->AddComponent<Text>();
        t->text = Opt(*this, *j, "text", std::string(), place, "text");
        // The component's own default is the fallback, and its type decides what Opt converts the
        // number to.
        t->fontSize = Opt(*this, *j, "size", t->fontSize, place, "text");
        if (auto c = j->find("color"); c != j->end()) t->color = ParseColor(*c, t->color);
        t->alignment = Opt(*this, *j, "align", 1, place, "text");
        t->bold = Opt(*this, *j, "bold", false, place, "text");
    }
    if (const Json* j = part(parts.button, "button")) {
        o->AddComponent<Button>()->interactable = Opt(*this, *j, "interactable", true, place, "button");
    }
    if (const Json* j = part(parts.slider, "slider")) {
        auto* sl = o->AddComponent<Slider>();
        sl->minValue = Opt(*this, *j, "min", 0.f, place, "slider");
        sl->maxValue = Opt(*this, *j, "max", 1.f, place, "slider");
        sl->wholeNumbers = Opt(*this, *j, "whole", false, place, "slider");
    }
    if (const Json* j = part(parts.scrollbar, "scrollbar")) {
        o->AddComponent<Scrollbar>()->size = Opt(*this, *j, "size", 0.2f, place, "scrollbar");
    }
    if (parts.animation) {
        if (parts.animation->is_string())
            o->AddComponent<Animation>()->SetClip(parts.animation->get<std::string>());
        else
            Error(place.Field(nullptr, "animation"), "must be a clip name");
    }
    if (const Json* j = part(parts.audio, "audio")) {
        auto* a = o->AddComponent<AudioSource>();
        // The library is asked only when the key is there; a node without "clip" gets a source
        // whose clip is left untouched, for code to set later.
        if (j->contains("clip")) a->clip = Clip(Opt(*this, *j, "clip", std::string(), place, "audio"));
        a->loop = Opt(*this, *j, "loop", false, place, "audio");
        a->volume = Opt(*this, *j, "volume", 1.f, place, "audio");
        a->playOnAwake = Opt(*this, *j, "playOnAwake", false, place, "audio");
    }
    if (const Json* j = part(parts.particles, "particles")) {
        o->AddComponent<ParticleEffect>()->duration = Opt(*this, *j, "duration", 1.5f, place, "particles");
    }
    // Children are built after this object's own components, in the order of the file. A bad child
    // is reported by its own call and does not stop its siblings.
    if (parts.children) {
        if (!parts.children->is_array())
            Error(place.Field(nullptr, "children"), "must be a list");
        else
            for (const auto& child : *parts.children) BuildLayout(child, o);
    }
    return o;
}

// Reporting does not replace the null check: the caller still gets null for a missing path and
// must test it before use.
GameObject* SceneKit::Obj(const std::string& path) {
    GameObject* o = scene.Find(path);
    if (!o) Error(path, "names no object of the layout");
    return o;
}

const AudioClip* SceneKit::Clip(const std::string& name) { return Engine::Get().library.Clip(name); }

// Gathers the shared sound tables, lays this scene's overrides over them, then creates the audio
// sources and fills the SoundManager's fields. Returns null when sound.json cannot be used, so
// callers that need the result must check it.
SoundManager* SceneKit::AddSoundManager() {
    const Json* sound = Engine::Get().library.ContentFile("sound.json");
    if (!sound || !sound->is_object()) {
        Error("sound.json", "is missing");
        return nullptr;
    }
    // The scene's overrides replace the shared entries of the same name: a part the scene
    // overrides is a merged copy, the others are read in place.
    auto shared = [&](const char* key) -> const Json* {
        auto it = sound->find(key);
        return it == sound->end() ? &Empty() : &*it;
    };
    const Json* parts[] = {shared("clips"), shared("arrays"), shared("sources")};
    // parts may point into this array, and clips, arrays and sources refer to what parts points
    // at, so it has to stay alive until the end of the function.
    Json merged[3];
    if (auto sc = sound->find("scenes"); sc != sound->end() && sc->contains(scene.name())) {
        const Json& over = (*sc)[scene.name()];
        const char* keys[] = {"clips", "arrays", "sources"};
        for (size_t k = 0; k < 3; ++k)
            if (over.contains(keys[k]) && over[keys[k]].is_object()) {
                // Copies the shared part before changing it, since the library's parsed file is
                // read by other scenes too. Entries are replaced whole: shared {"A": "x", "B":
                // "y"} with override {"B": "z"} gives {"A": "x", "B": "z"}, and an overriding list
                // in "arrays" takes the place of the shared list instead of extending it.
                merged[k] = parts[k]->is_object() ? *parts[k] : Json::object();
                for (auto it = over[keys[k]].begin(); it != over[keys[k]].end(); ++it) merged[k][it.key()] = it.value();
                parts[k] = &merged[k];
            }
    }
    const Json& clips = *parts[0];
    const Json& arrays = *parts[1];
    const Json& sources = *parts[2];

    GameObject* root = scene.CreateRoot("SoundManager");
    // Puts each source on a child object of its own, so the sources can play different clips at
    // once.
    auto source = [&](const char* name, bool loop) {
        auto* a = root->CreateChild(name)->AddComponent<AudioSource>();
        a->loop = loop;
        return a;
    };
    auto* sm = root->AddComponent<SoundManager>();
    sm->effectSource = source("EffectSource", false);
    sm->loopSource = source("LoopSource", true);
    sm->playOtherEffectSource = source("OtherEffectSource", false);
    // Two male voice sources unless content says otherwise, held within 0..16: -3 gives none and
    // 50 gives 16. They are named MaleVoice0, MaleVoice1 and so on.
    const int males = std::clamp(ValueOr(sources, "MaleVoiceEffect", 2), 0, 16);
    for (int i = 0; i < males; ++i)
        sm->MaleVoiceEffect.push_back(source(("MaleVoice" + std::to_string(i)).c_str(), false));
    if (ValueOr(sources, "FemaleEffectSource", true)) sm->FemaleEffectSource = source("FemaleVoice", false);
    if (ValueOr(sources, "HosteEffectSource", true)) sm->HosteEffectSource = source("HosteVoice", false);

    // Gives null for an entry that is absent or not a string and records no content error, so a
    // scene may leave sounds out.
    auto clip = [&](const char* field) -> const AudioClip* {
        auto it = clips.find(field);
        if (it == clips.end() || !it->is_string()) return nullptr;
        return Clip(it->get<std::string>());
    };
    // Entries that are not strings are dropped, so the ones after them move up; a list that is
    // absent comes back empty.
    auto list = [&](const char* field) {
        std::vector<const AudioClip*> out;
        auto it = arrays.find(field);
        if (it != arrays.end() && it->is_array())
            for (const auto& n : *it)
                if (n.is_string()) out.push_back(Clip(n.get<std::string>()));
        return out;
    };
    // The strings here and below are keys in sound.json, spelled like the fields they fill, odd
    // spellings included; renaming one means changing the content as well.
    sm->PlayBtnClickSound = clip("PlayBtnClickSound");
    sm->LevelsBtnSound = clip("LevelsBtnSound");
    sm->NormalBtnSound = clip("NormalBtnSound");
    sm->HintTextSound = clip("HintTextSound");
    sm->LockCutterSound = clip("LockCutterSound");
    sm->ShopShutterOpenSound = clip("ShopShutterOpenSound");
    sm->ItemAmountPopupSound = clip("ItemAmountPopupSound");
    sm->TimerBeepSound = clip("TimerBeepSound");
    sm->CustomerDialogPopupSound = clip("CustomerDialogPopupSound");
    sm->BidButtonSound = clip("BidButtonSound");
    sm->CoinsSound = clip("CoinsSound");
    sm->SelectedItemTickSound = clip("SelectedItemTickSound");
    sm->CarMoveSound = clip("CarMoveSound");
    sm->MaleVoicesAmountAvailable = list("MaleVoicesAmountAvailable");
    sm->FamaleVoicesAmountAvailable = list("FamaleVoicesAmountAvailable");
    sm->MaleVoicesAmountNotAvailable = list("MaleVoicesAmountNotAvailable");
    sm->FamaleVoicesAmountNotAvailable = list("FamaleVoicesAmountNotAvailable");
    sm->HosteBidVoices = list("HosteBidVoices");
    sm->Text1Voice = clip("Text1Voice");
    sm->Text2Voice = clip("Text2Voice");
    sm->Text3Voice = clip("Text3Voice");
    sm->Text4Voice = clip("Text4Voice");
    sm->ConfettiSound = clip("ConfettiSound");
    sm->DragUpDown = list("DragUpDown");
    sm->hitPSEffect = clip("hitPSEffect");
    sm->arrayOfCheerUps = list("arrayOfCheerUps");
    return sm;
}

namespace {
// The music object: a looping source that starts when made, and the controller that keeps one.
GameObject* BuildMusic(Scene& scene, Library& library) {
    GameObject* music = scene.CreateRoot(BgSoundController::kMusicObject);
    auto* source = music->AddComponent<AudioSource>();
    const Json* sound = library.ContentFile("sound.json");
    // Falls back to the clip named "Music" when sound.json is unusable or has no "music" entry,
    // and adds no content error for it.
    source->clip =
        library.Clip(sound && sound->is_object() ? sound->value("music", std::string("Music")) : std::string("Music"));
    source->loop = true;
    source->volume = 0.5f;
    source->playOnAwake = true;
    music->AddComponent<BgSoundController>();
    return music;
}
}  // namespace

// Uses the same construction as BuildSurvivors, so a scene's own music object and the surviving
// one have the same name, clip and volume.
GameObject* SceneKit::AddMusic() { return BuildMusic(scene, Engine::Get().library); }

void BuildSurvivors(Engine& engine) {
    Scene& s = engine.Survivors();
    // BeginBuild and EndBuild enclose all of the construction; an object added to the survivors
    // later belongs between the two calls.
    engine.BeginBuild();
    BuildMusic(s, engine.library);
    AddAdManager(s, true);
    s.CreateRoot("GameAnalytics")->AddComponent<GameAnalytics>()->gameType = GameType::Game2D;
    AddRemoteAdSwitches(s);
    engine.EndBuild();
}

}  // namespace sb
