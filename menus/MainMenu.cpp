#include "menus/MainMenu.h"

#include <cmath>

#include "ads/MobAdsNetwork.h"
#include "analytics/GameAnalytics.h"
#include "core/Money.h"
#include "core/PrefKeys.h"
#include "core/SceneNames.h"
#include "core/SoundManager.h"
#include "menus/LoadingScene.h"
#include "platform/engine/Engine.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace sb {

bool MainMenu::ExitIsOk = false;

namespace {
// Splits UTF-8 text into whole characters, so that a label never shows half of one.
std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
        if (i + n > text.size()) n = text.size() - i;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}
}  // namespace

void MainMenu::Start() {
    Engine& engine = Engine::Get();
    if (Prefs::GetInt(keys::GameFirstTimePlay) != 0) {
        if (TotalAmountValue) TotalAmountValue->text = money::Format(Prefs::GetInt(keys::TotalAmount));
        if (HintCharacter) HintCharacter->SetActive(false);
    } else {
        StartCoroutine(ShowHintPopup());
    }
    engine.device.sleepTimeout = -1;
    engine.device.multiTouchEnabled = false;
    if (auto* ads = MobAdsNetwork::instance) {
        ads->ShowBanner();
        ads->ShowBannerB2();
    }
    if (PrivacyBox) PrivacyBox->SetActive(false);
    ExitIsOk = true;
}

Routine MainMenu::ShowHintPopup() {
    co_await WaitForSeconds{0.f};
    if (HintCharacter) HintCharacter->SetActive(true);
    if (OkBtn) OkBtn->SetActive(false);
    if (hintText) hintText->text.clear();
    if (auto* sound = SoundManager::instance) {
        sound->PlayLoop(sound->HintTextSound);
        sound->PlayTextVoicesEffect(sound->Text1Voice);
    }

    // Character k is due k * 0.04 s after the first one, measured from one start time, so the
    // pace holds at any frame length; a long frame shows every character that came due.
    const std::vector<std::string> characters = Characters(CharacterText);
    const double start = Engine::Get().time;
    size_t shown = 0;
    while (shown < characters.size()) {
        const double elapsed = Engine::Get().time - start;
        const auto due = static_cast<size_t>(std::floor(elapsed / kSecondsPerCharacter + 1e-6)) + 1;
        for (; shown < characters.size() && shown < due; ++shown)
            if (hintText) hintText->text += characters[shown];
        const double next = start + static_cast<double>(shown) * kSecondsPerCharacter;
        co_await WaitForSeconds{static_cast<float>(next - Engine::Get().time)};
    }

    if (hintText) hintText->text = kWelcomeText;
    Prefs::SetInt(keys::GameFirstTimePlay, 1);
    TotalAmount = kStartingMoney;
    Prefs::SetInt(keys::TotalAmount, kStartingMoney);
    if (TotalAmountValue) TotalAmountValue->text = money::Format(Prefs::GetInt(keys::TotalAmount));
    if (auto* sound = SoundManager::instance) sound->StopLoop();
    if (OkBtn) OkBtn->SetActive(true);
}

void MainMenu::OkBtnPress() {
    SoundManager* sound = SoundManager::instance;
    if (sound) sound->StopTextVoiceEffect();
    if (HintCharacter) HintCharacter->SetActive(false);
    if (sound) sound->PlayEffect(sound->NormalBtnSound);
}

void MainMenu::PlayBtn() {
    SoundManager* sound = SoundManager::instance;
    if (sound) sound->PlayEffect(sound->PlayBtnClickSound);
    if (auto* analytics = GameAnalytics::instance) analytics->PlayBtnPress();
    for (Button* b : AllButtons)
        if (b) b->enabled = false;
    Invoke("DelayLoadScene", sound && sound->PlayBtnClickSound ? sound->PlayBtnClickSound->length : 0.f);
}

void MainMenu::DelayLoadScene() { LoadingScene::GoTo(scenes::SelectionScene); }

void MainMenu::RateBtn() {
    if (auto* sound = SoundManager::instance) sound->PlayEffect(sound->NormalBtnSound);
    if (auto* ads = MobAdsNetwork::instance) ads->RateUs();
}

void MainMenu::Reflect(Reflector& r) {
    r.Field("PrivacyBox", PrivacyBox);
    r.Field("ExitIsOk", ExitIsOk);
    r.Field("TotalAmountValue", TotalAmountValue);
    r.Field("AllButtons", AllButtons);
    r.Field("TotalAmount", TotalAmount);
    r.Field("HintCharacter", HintCharacter);
    r.Field("hintText", hintText);
    r.Field("CharacterText", CharacterText);
    r.Field("OkBtn", OkBtn);
    r.Operation("PlayBtn", this, &MainMenu::PlayBtn);
    r.Operation("RateBtn", this, &MainMenu::RateBtn);
    r.Operation("OkBtnPress", this, &MainMenu::OkBtnPress);
    r.Operation("DelayLoadScene", this, &MainMenu::DelayLoadScene);
    r.Operation("ShowHintPopup", this, &MainMenu::ShowHintPopup);
}

}  // namespace sb
