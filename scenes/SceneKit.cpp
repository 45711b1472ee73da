#include "scenes/SceneKit.h"

#include "ads/MobAdsNetwork.h"
#include "analytics/GameAnalytics.h"
#include "core/BgSoundController.h"
#include "core/SoundManager.h"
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
    const Json* j = Engine::Get().library.ContentFile(file);
    if (!j || !j->is_object()) {
        Error("(file)", "is missing or not a JSON object");
        root = Json::object();
    } else {
        root = *j;
    }
}

void SceneKit::Error(const std::string& field, const std::string& what) {
    const std::string line = "content/" + file + ": " + field + " " + what;
    errors.push_back(line);
    Log::Error(line);
}

const Json& SceneKit::Member(const std::string& name) {
    auto it = root.find(name);
    if (it == root.end()) {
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
    if (it == parent.end() || !it->is_number_integer() || it->get<int64_t>() < INT32_MIN || it->get<int64_t>() > INT32_MAX) {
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
        try {
            return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.f;
        } catch (...) {
            return 1.f;
        }
    };
    return {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.f};
}

GameObject* SceneKit::BuildLayout(const Json& node, GameObject* parent) {
    if (!node.is_object()) {
        Error("layout", "node must be an object");
        return nullptr;
    }
    const std::string name = node.value("name", std::string("Object"));
    GameObject* o = parent ? parent->CreateChild(name) : scene.CreateRoot(name);
    if (auto it = node.find("rect"); it != node.end() && it->is_array() && it->size() == 4) {
        const auto& r = *it;
        o->transform.localPosition = {r[0].get<float>(), r[1].get<float>(), 0};
        o->transform.size = {r[2].get<float>(), r[3].get<float>()};
    }
    o->SetActive(node.value("active", true));
    if (auto it = node.find("image"); it != node.end() && it->is_object()) {
        auto* img = o->AddComponent<Image>();
        img->sprite = it->value("sprite", std::string());
        img->color = ParseColor(it->value("color", Json()), img->color);
        img->fillAmount = it->value("fill", 1.f);
        img->filled = it->value("filled", false);
    }
    if (auto it = node.find("text"); it != node.end() && it->is_object()) {
        auto* t = o->AddComponent<Text>();
        t->text = it->value("text", std::string());
        t->fontSize = it->value("size", t->fontSize);
        t->color = ParseColor(it->value("color", Json()), t->color);
        t->alignment = it->value("align", 1);
        t->bold = it->value("bold", false);
    }
    if (auto it = node.find("button"); it != node.end() && it->is_object()) {
        o->AddComponent<Button>()->interactable = it->value("interactable", true);
    }
    if (auto it = node.find("slider"); it != node.end() && it->is_object()) {
        auto* s = o->AddComponent<Slider>();
        s->minValue = it->value("min", 0.f);
        s->maxValue = it->value("max", 1.f);
        s->wholeNumbers = it->value("whole", false);
    }
    if (auto it = node.find("scrollbar"); it != node.end() && it->is_object()) {
        o->AddComponent<Scrollbar>()->size = it->value("size", 0.2f);
    }
    if (auto it = node.find("animation"); it != node.end() && it->is_string()) {
        o->AddComponent<Animation>()->SetClip(it->get<std::string>());
    }
    if (auto it = node.find("audio"); it != node.end() && it->is_object()) {
        auto* a = o->AddComponent<AudioSource>();
        if (it->contains("clip")) a->clip = Clip(it->value("clip", std::string()));
        a->loop = it->value("loop", false);
        a->volume = it->value("volume", 1.f);
        a->playOnAwake = it->value("playOnAwake", false);
    }
    if (auto it = node.find("particles"); it != node.end() && it->is_object()) {
        o->AddComponent<ParticleEffect>()->duration = it->value("duration", 1.5f);
    }
    if (auto it = node.find("children"); it != node.end() && it->is_array())
        for (const auto& child : *it) BuildLayout(child, o);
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
        for (auto [key, part] : std::initializer_list<std::pair<const char*, Json*>>{{"clips", &clips}, {"arrays", &arrays}, {"sources", &sources}})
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
    for (int i = 0; i < males; ++i) sm->MaleVoiceEffect.push_back(source(("MaleVoice" + std::to_string(i)).c_str(), false));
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
    source->clip = library.Clip(sound && sound->is_object() ? sound->value("music", std::string("Music")) : std::string("Music"));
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
    s.CreateRoot("GameAnalytics")->AddComponent<GameAnalytics>();
    AddRemoteAdSwitches(s);
    engine.EndBuild();
}

}  // namespace sb
