#include "scenes/SceneKit.h"

#include <algorithm>

#include "ads/MobAdsNetwork.h"
#include "analytics/GameAnalytics.h"
#include "analytics/RemoteAdSwitches.h"
#include "core/BgSoundController.h"
#include "core/SoundManager.h"
#include "platform/engine/Numbers.h"
#include "platform/media/Animation.h"
#include "platform/media/Audio.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/AdManagerBuilder.h"

namespace sb {
namespace {
const Json& Empty() {
    static const Json empty = Json::object();
    return empty;
}
}  // namespace

SceneKit::SceneKit(Scene& s, std::string contentFile) : scene(s), file(std::move(contentFile)) {
    root = Engine::Get().library.ContentFile(file);
    if (!root || !root->is_object()) {
        Error("(file)", "is missing or not a JSON object");
        root = &Empty();
    }
}

void SceneKit::Error(const std::string& field, const std::string& what) {
    const std::string line = "content/" + file + ": " + field + " " + what;
    errors.push_back(line);
    Log::Error(line);
}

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

int32_t SceneKit::Int(const Json& parent, const std::string& name, const std::string& field) {
    auto it = parent.find(name);
    if (it == parent.end() || !it->is_number_integer() || it->get<int64_t>() < INT32_MIN ||
        it->get<int64_t>() > INT32_MAX) {
        Error(field, "must be a 32-bit integer");
        return 0;
    }
    return static_cast<int32_t>(it->get<int64_t>());
}

float SceneKit::Float(const Json& parent, const std::string& name, const std::string& field) {
    auto it = parent.find(name);
    if (it == parent.end() || !it->is_number()) {
        Error(field, "must be a number");
        return 0;
    }
    return it->get<float>();
}

Color SceneKit::ParseColor(const Json& value, Color fallback) {
    if (!value.is_string()) return fallback;
    const std::string s = value.get<std::string>();
    if (s.size() != 7 && s.size() != 9) return fallback;
    if (s[0] != '#') return fallback;
    auto hex = [&](size_t at) -> float {
        long long v = 0;
        size_t used = 0;
        return ReadLong(s.substr(at, 2), v, used, 16) ? static_cast<float>(v) / 255.f : 1.f;
    };
    return {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.f};
}

namespace {
// A member of a layout node, or the fallback when it is absent. A member of the wrong type is
// a content error (never an exception out of the scene's build).
template <class T>
T Opt(SceneKit& kit, const Json& node, const char* key, T fallback, const std::string& where) {
    auto it = node.find(key);
    if (it == node.end()) return fallback;
    bool fits = false;
    if constexpr (std::is_same_v<T, bool>)
        fits = it->is_boolean();
    else if constexpr (std::is_arithmetic_v<T>)
        fits = it->is_number();
    else if constexpr (std::is_same_v<T, std::string>)
        fits = it->is_string();
    if (!fits) {
        kit.Error(where + "." + key, "has the wrong type");
        return fallback;
    }
    return it->get<T>();
}
}  // namespace

GameObject* SceneKit::BuildLayout(const Json& node, GameObject* parent) {
    if (!node.is_object()) {
        Error("layout", "node must be an object");
        return nullptr;
    }
    const std::string name = Opt(*this, node, "name", std::string("Object"), "layout");
    const std::string where = "layout " + (parent ? parent->Path() + "/" : std::string()) + name;
    GameObject* o = parent ? parent->CreateChild(name) : scene.CreateRoot(name);
    if (auto it = node.find("rect"); it != node.end()) {
        const auto& r = *it;
        if (r.is_array() && r.size() == 4 &&
            std::all_of(r.begin(), r.end(), [](const Json& v) { return v.is_number(); })) {
            o->transform.localPosition = {r[0].get<float>(), r[1].get<float>(), 0};
            o->transform.size = {r[2].get<float>(), r[3].get<float>()};
        } else {
            Error(where + ".rect", "must be four numbers");
        }
    }
    o->SetActive(Opt(*this, node, "active", true, where));
    auto part = [&](const char* key) -> const Json* {
        auto it = node.find(key);
        if (it == node.end()) return nullptr;
        if (!it->is_object()) {
            Error(where + "." + key, "must be an object");
            return nullptr;
        }
        return &*it;
    };
    const std::string at = where + ".";
    if (const Json* j = part("image")) {
        auto* img = o->AddComponent<Image>();
        img->sprite = Opt(*this, *j, "sprite", std::string(), at + "image");
        img->color = ParseColor(j->value("color", Json()), img->color);
        img->fillAmount = Opt(*this, *j, "fill", 1.f, at + "image");
        img->filled = Opt(*this, *j, "filled", false, at + "image");
        img->raycastTarget = Opt(*this, *j, "raycastTarget", true, at + "image");
    }
    if (const Json* j = part("text")) {
        auto* t = o->AddComponent<Text>();
        t->text = Opt(*this, *j, "text", std::string(), at + "text");
        t->fontSize = Opt(*this, *j, "size", t->fontSize, at + "text");
        t->color = ParseColor(j->value("color", Json()), t->color);
        t->alignment = Opt(*this, *j, "align", 1, at + "text");
        t->bold = Opt(*this, *j, "bold", false, at + "text");
    }
    if (const Json* j = part("button")) {
        o->AddComponent<Button>()->interactable = Opt(*this, *j, "interactable", true, at + "button");
    }
    if (const Json* j = part("slider")) {
        auto* sl = o->AddComponent<Slider>();
        sl->minValue = Opt(*this, *j, "min", 0.f, at + "slider");
        sl->maxValue = Opt(*this, *j, "max", 1.f, at + "slider");
        sl->wholeNumbers = Opt(*this, *j, "whole", false, at + "slider");
    }
    if (const Json* j = part("scrollbar")) {
        o->AddComponent<Scrollbar>()->size = Opt(*this, *j, "size", 0.2f, at + "scrollbar");
    }
    if (auto it = node.find("animation"); it != node.end()) {
        if (it->is_string())
            o->AddComponent<Animation>()->SetClip(it->get<std::string>());
        else
            Error(where + ".animation", "must be a clip name");
    }
    if (const Json* j = part("audio")) {
        auto* a = o->AddComponent<AudioSource>();
        if (j->contains("clip")) a->clip = Clip(Opt(*this, *j, "clip", std::string(), at + "audio"));
        a->loop = Opt(*this, *j, "loop", false, at + "audio");
        a->volume = Opt(*this, *j, "volume", 1.f, at + "audio");
        a->playOnAwake = Opt(*this, *j, "playOnAwake", false, at + "audio");
    }
    if (const Json* j = part("particles")) {
        o->AddComponent<ParticleEffect>()->duration = Opt(*this, *j, "duration", 1.5f, at + "particles");
    }
    if (auto it = node.find("children"); it != node.end()) {
        if (!it->is_array())
            Error(where + ".children", "must be a list");
        else
            for (const auto& child : *it) BuildLayout(child, o);
    }
    return o;
}

GameObject* SceneKit::Obj(const std::string& path) {
    GameObject* o = scene.Find(path);
    if (!o) Error(path, "names no object of the layout");
    return o;
}

const AudioClip* SceneKit::Clip(const std::string& name) { return Engine::Get().library.Clip(name); }

SoundManager* SceneKit::AddSoundManager() {
    const Json* sound = Engine::Get().library.ContentFile("sound.json");
    if (!sound || !sound->is_object()) {
        Error("sound.json", "is missing");
        return nullptr;
    }
    // The scene's overrides replace the shared entries of the same name.
    Json clips = sound->value("clips", Json::object());
    Json arrays = sound->value("arrays", Json::object());
    Json sources = sound->value("sources", Json::object());
    if (auto sc = sound->find("scenes"); sc != sound->end() && sc->contains(scene.name())) {
        const Json& over = (*sc)[scene.name()];
        for (auto [key, part] : std::initializer_list<std::pair<const char*, Json*>>{
                 {"clips", &clips}, {"arrays", &arrays}, {"sources", &sources}})
            if (over.contains(key) && over[key].is_object())
                for (auto it = over[key].begin(); it != over[key].end(); ++it) (*part)[it.key()] = it.value();
    }

    GameObject* root = scene.CreateRoot("SoundManager");
    auto source = [&](const char* name, bool loop) {
        auto* a = root->CreateChild(name)->AddComponent<AudioSource>();
        a->loop = loop;
        return a;
    };
    auto* sm = root->AddComponent<SoundManager>();
    sm->effectSource = source("EffectSource", false);
    sm->loopSource = source("LoopSource", true);
    sm->playOtherEffectSource = source("OtherEffectSource", false);
    const int males = sources.value("MaleVoiceEffect", 2);
    for (int i = 0; i < males; ++i)
        sm->MaleVoiceEffect.push_back(source(("MaleVoice" + std::to_string(i)).c_str(), false));
    if (sources.value("FemaleEffectSource", true)) sm->FemaleEffectSource = source("FemaleVoice", false);
    if (sources.value("HosteEffectSource", true)) sm->HosteEffectSource = source("HosteVoice", false);

    auto clip = [&](const char* field) -> const AudioClip* {
        auto it = clips.find(field);
        if (it == clips.end() || !it->is_string()) return nullptr;
        return Clip(it->get<std::string>());
    };
    auto list = [&](const char* field) {
        std::vector<const AudioClip*> out;
        auto it = arrays.find(field);
        if (it != arrays.end() && it->is_array())
            for (const auto& n : *it)
                if (n.is_string()) out.push_back(Clip(n.get<std::string>()));
        return out;
    };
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
    source->clip =
        library.Clip(sound && sound->is_object() ? sound->value("music", std::string("Music")) : std::string("Music"));
    source->loop = true;
    source->volume = 0.5f;
    source->playOnAwake = true;
    music->AddComponent<BgSoundController>();
    return music;
}
}  // namespace

GameObject* SceneKit::AddMusic() { return BuildMusic(scene, Engine::Get().library); }

void BuildSurvivors(Engine& engine) {
    Scene& s = engine.Survivors();
    engine.BeginBuild();
    BuildMusic(s, engine.library);
    AddAdManager(s, true);
    s.CreateRoot("GameAnalytics")->AddComponent<GameAnalytics>()->gameType = GameType::Game2D;
    AddRemoteAdSwitches(s);
    engine.EndBuild();
}

}  // namespace sb
