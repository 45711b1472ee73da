/*
 * Greets a new player or shows the saved balance to a returning one, then waits for the buttons.
 * The first-run flag picks the branch in Start, and the callback handed to the typing routine sets
 * that flag together with the starting money. Play leads through a short delay to LoadingScene,
 * while the rate button shows a timed notice if the store page can't be opened.
 */
#include "menus/MainMenu.h"

#include <cmath>

#include "ads/MobAdsNetwork.h"
#include "analytics/GameAnalytics.h"
#include "core/HintTyping.h"
#include "core/Money.h"
#include "core/PrefKeys.h"
#include "core/SceneNames.h"
#include "core/SoundManager.h"
#include "menus/LoadingScene.h"
#include "platform/engine/Engine.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace sb {

thread_local bool MainMenu::ExitIsOk = false;

void MainMenu::Start() {
    Engine& engine = Engine::Get();
    if (Prefs::GetInt(keys::GameFirstTimePlay) != 0) {
        if (TotalAmountValue) TotalAmountValue->text = money::Format(Prefs::GetInt(keys::TotalAmount));
        if (HintCharacter) HintCharacter->SetActive(false);
    } else {
        // The balance text is not filled on this branch; the grant at the end of the welcome
        // writes it.
        StartCoroutine(ShowHintPopup());
    }
    engine.device.sleepTimeout = -1;
    engine.device.multiTouchEnabled = false;
    if (auto* ads = MobAdsNetwork::instance) {
        ads->ShowBanner();
        ads->ShowBannerB2();
    }
    if (PrivacyBox) PrivacyBox->SetActive(false);
    // Set on each start because the flag is class-wide: a false left by PrivacyPolicy::ShowPrivacy
    // would otherwise last and keep the exit popup shut.
    ExitIsOk = true;
}

// Not a coroutine itself: it builds the arguments and returns the routine of hint::Type, with the
// grant as its callback.
Routine MainMenu::ShowHintPopup() {
    SoundManager* sound = SoundManager::instance;
    // The grant comes with the end of the welcome, so a player who leaves before it ends leaves
    // the first-run money to the next scene that grants it.
    return hint::Type({HintCharacter, hintText, OkBtn, sound ? sound->Text1Voice : nullptr}, &CharacterText,
                      kSecondsPerCharacter, std::string(kWelcomeText), 0, [this] {
                          // Keeps the flag, the balance and the cleared credit in one step. The
                          // flag alone would cost the player the money, and the money alone would
                          // be granted again at the next start.
                          SaveStep step;
                          Prefs::SetInt(keys::GameFirstTimePlay, 1);
                          // The starting money, plus the payout of a lot settled into a store
                          // that had to be set aside before this grant.
                          TotalAmount = money::Add(kStartingMoney, Prefs::GetInt(keys::FirstRunCredit));
                          // Replaces the balance rather than adding to it, so the credit must
                          // already be in the sum: a credit of 250 gives 1250.
                          Prefs::SetInt(keys::TotalAmount, TotalAmount);
                          if (Prefs::GetInt(keys::FirstRunCredit) != 0) Prefs::SetInt(keys::FirstRunCredit, 0);
                          if (TotalAmountValue)
                              TotalAmountValue->text = money::Format(Prefs::GetInt(keys::TotalAmount));
                      });
}

void MainMenu::OkBtnPress() {
    SoundManager* sound = SoundManager::instance;
    if (sound) sound->StopTextVoiceEffect();
    // Only hides the welcome; the money doesn't depend on this press.
    if (HintCharacter) HintCharacter->SetActive(false);
    if (sound) sound->PlayEffect(sound->NormalBtnSound);
}

void MainMenu::PlayBtn() {
    SoundManager* sound = SoundManager::instance;
    if (sound) sound->PlayEffect(sound->PlayBtnClickSound);
    if (auto* analytics = GameAnalytics::instance) analytics->PlayBtnPress();
    // Switched off before the delay below, so that a second press can't start another scene change
    // while the sound plays.
    for (Button* b : AllButtons)
        if (b) b->enabled = false;
    // Waits for the length of the click so it can be heard before the scene goes; without a sound
    // manager or clip the delay is 0.
    Invoke("DelayLoadScene", sound && sound->PlayBtnClickSound ? sound->PlayBtnClickSound->length : 0.f);
}

void MainMenu::DelayLoadScene() { LoadingScene::GoTo(scenes::SelectionScene); }

void MainMenu::RateBtn() {
    if (auto* sound = SoundManager::instance) sound->PlayEffect(sound->NormalBtnSound);
    auto* ads = MobAdsNetwork::instance;
    // RateUs is asked before RateNotice is checked, so the store page is tried even when there is
    // no notice to show.
    if (ads && !ads->RateUs() && RateNotice) {
        // Ends the earlier countdown first. With presses at 0 and 2 seconds the notice stays until
        // 5; the old routine would have hidden it at 3.
        StopCoroutine(rateNotice);
        rateNotice = StartCoroutine(ShowRateNotice());
    }
}

Routine MainMenu::ShowRateNotice() {
    RateNotice->SetActive(true);
    co_await WaitForSecondsRealtime{kRateNoticeSeconds};
    RateNotice->SetActive(false);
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
    r.Field("RateNotice", RateNotice);
    r.Operation("RateBtn", this, &MainMenu::RateBtn);
    r.Operation("OkBtnPress", this, &MainMenu::OkBtnPress);
    r.Operation("DelayLoadScene", this, &MainMenu::DelayLoadScene);
    r.Operation("ShowHintPopup", this, &MainMenu::ShowHintPopup);
}

}  // namespace sb
