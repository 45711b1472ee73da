/*
 * Runs the rewarded-video offers: a button opens the offer pop-up, a yes goes through RequestVideo
 * to the ad manager, and the answer comes back as one of three success methods or RewardFailed.
 * Two of the successes pay money into the saved total after a delay, and the third calls the
 * best-profit operation of the inventory panel. The scene's controllers are looked up in Start and
 * reached by name through targets, which does nothing when a controller is null. The number of the
 * pressed video button is kept from the press until the no-internet dialog is dismissed.
 */
#include "ads/RewardedVideoScript.h"

#include "ads/MobAdsNetwork.h"
#include "ads/RewardTargets.h"
#include "core/Money.h"
#include "core/PrefKeys.h"
#include "core/SceneNames.h"
#include "core/SoundManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/media/Animation.h"
#include "platform/ui/Text.h"

namespace sb {

// One pointer per thread: Start sets it on its own thread, and code on another thread does not see
// that value.
thread_local RewardedVideoScript* RewardedVideoScript::instance = nullptr;

namespace {
void SetShown(GameObject* o, bool shown) {
    if (o) o->SetActive(shown);
}
// Takes a pointer to member, so callers name a clip without holding a SoundManager; with no
// manager the call is silent.
void PlayClip(const AudioClip* SoundManager::*clip) {
    if (auto* s = SoundManager::instance) s->PlayEffect(s->*clip);
}
void ButtonSound() { PlayClip(&SoundManager::NormalBtnSound); }

// "TotalAmount" plus the reward, saturating, and the label re-read from the store.
void PayReward(Text* label) {
    const int32_t total = money::Add(Prefs::GetInt(keys::TotalAmount), RewardedVideoScript::kRewardAmount);
    Prefs::SetInt(keys::TotalAmount, total);
    if (label) label->text = money::Format(Prefs::GetInt(keys::TotalAmount));
}
}  // namespace

void RewardedVideoScript::Start() {
    // The offers serve whichever controllers their scene has: the selection screen's, or the
    // auction's and its take-to-inventory panel's.
    selectionScene = targets::Find("SelectionScene");
    if (!selectionScene) {
        takeItemsToInventary = targets::Find("TakeItemsToInventary");
        gameController = targets::Find("GameController");
    }
    instance = this;
    // A button's object name doubles as its saved key: if the value stored under that name is 1,
    // the button is hidden at start. Renaming a button object therefore cuts it off from its saved
    // state.
    for (GameObject* button : videoAdButton)
        if (button && Prefs::GetInt(button->name) == 1) button->SetActive(false);
}

// Revoking first covers a video still playing when the scene goes: its callbacks hold this object,
// and RequestVideo guarded them with life. The instance is cleared only if it is still this
// object, since another script's Start may already have replaced it.
void RewardedVideoScript::OnDestroy() {
    life.Revoke();
    if (instance == this) instance = nullptr;
}

// The success argument picks the reward and the pop-up argument the dialog, so the offers share
// one path. Offline, the offer closes, the dialog opens and neither callback runs. Otherwise the
// active scene's name goes along as the ad location, which the ad manager puts in its event.
void RewardedVideoScript::RequestVideo(void (RewardedVideoScript::*success)(), GameObject* noInternetPopUp) {
    if (Engine::Get().device.internetReachability() == NetworkReachability::NotReachable) {
        SetShown(videoAdPopUp, false);
        SetShown(noInternetPopUp, true);
        return;
    }
    Log::Info("Rewarded video requested");
    auto onSuccess = life.Guard("Rewarded video success", [this, success] { (this->*success)(); });
    auto onFail = life.Guard("Rewarded video failure", [this] { RewardFailed(); });
    auto* ads = MobAdsNetwork::instance;
    if (!ads) {
        // Without an ad manager no video can come: the player is told so at once.
        Log::Error("Rewarded video requested with no ad manager");
        onFail();
        return;
    }
    ads->ShowRewardedAd(onSuccess, onFail, Engine::Get().ActiveSceneName());
}

void RewardedVideoScript::VideoAdForReward() {
    ButtonSound();
    targets::Call(gameController, "OkBtn4Press");
    SetShown(videoAdPopUp, true);
}

void RewardedVideoScript::YesPlayAd() {
    ButtonSound();
    RequestVideo(&RewardedVideoScript::RewardAmountSuccessfull, NoInternetPopUpReward);
}

// The state after an offer is declined or its dialog dismissed: the bid button hidden and the pass
// button animated. After a paid reward, delayForAmount shows the bid button instead.
void RewardedVideoScript::PassButtonBack() {
    SetShown(targets::Object(gameController, "bidButton"), false);
    if (auto* anim = targets::Get<Animation>(gameController, "passButton")) anim->Play("BidBtnAnim");
}

void RewardedVideoScript::NoPressed() {
    ButtonSound();
    SetShown(videoAdPopUp, false);
    PassButtonBack();
}

void RewardedVideoScript::OKBtnForRewardedPopups() {
    SetShown(NoInternetPopUpReward, false);
    SetShown(RewardedVideoNotAvailablePopUp, false);
    PassButtonBack();
}

void RewardedVideoScript::VideoAdForSelectionScene() {
    ButtonSound();
    SetShown(videoAdPopUp, true);
}

void RewardedVideoScript::YesPlayRewardSelectionScene() {
    ButtonSound();
    RequestVideo(&RewardedVideoScript::RewardAmountSuccessfullForSelection, NoInternetPopUpReward);
}

// There is no PassButtonBack here, unlike OKBtnForRewardedPopups: Start looks for no
// gameController when it finds a selection screen.
void RewardedVideoScript::OKBtnForSelectionPopups() {
    SetShown(NoInternetPopUpReward, false);
    SetShown(RewardedVideoNotAvailablePopUp, false);
}

void RewardedVideoScript::VideoAdButtonPressed(int32_t videoAdBtnNumber) {
    videoBtnNumber = videoAdBtnNumber;
    ButtonSound();
    SetShown(videoAdPopUp, true);
}

void RewardedVideoScript::VideoAdForProfit() {
    ButtonSound();
    ShowRewardedAd();
}

void RewardedVideoScript::YesPressed() {
    ButtonSound();
    ShowRewardedAd();
}

void RewardedVideoScript::YesPressedSelectionReward() {
    ButtonSound();
    ShowRewardedAd();
}

// The success chosen here leads to the best-profit operation, not to money, and the dialog is the
// one whose OK button brings back the numbered video button.
void RewardedVideoScript::ShowRewardedAd() { RequestVideo(&RewardedVideoScript::RewardSuccessfull, NoInternetPopUp); }

void RewardedVideoScript::OKButtonPressedForNoInternet() {
    SetShown(NoInternetPopUp, false);
    // With four buttons, 0 to 3 pass; -1 and 4 are logged and no button is shown. The dialog is
    // already closed by then, so a bad number does not leave it on screen.
    if (videoBtnNumber < 0 || static_cast<size_t>(videoBtnNumber) >= videoAdButton.size()) {
        Log::Error("RewardedVideoScript: no video button " + std::to_string(videoBtnNumber));
        return;
    }
    SetShown(videoAdButton[static_cast<size_t>(videoBtnNumber)], true);
}

void RewardedVideoScript::RewardAmountFail() {
    SetShown(videoAdPopUp, false);
    SetShown(VideoNotAvailablePopUpReward, true);
}

void RewardedVideoScript::OKBtnForRewardedPopupNoAd() {
    SetShown(VideoNotAvailablePopUpReward, false);
    SetShown(RewardedVideoNotAvailablePopUp, false);
}

void RewardedVideoScript::RewardAmountSuccessfull() {
    SetShown(videoAdPopUp, false);
    SetShown(RewardedVideoNotAvailablePopUp, false);
    // The method is named by a string, so renaming delayForAmount must change this line as well.
    // The sound and particles start now, and the money follows after the delay.
    Invoke("delayForAmount", kRewardDelaySeconds);
    PlayClip(&SoundManager::CoinsSound);
    if (auto* particles = targets::Get<ParticleEffect>(gameController, "RewardAmountCollect")) particles->Play();
}

void RewardedVideoScript::delayForAmount() {
    // Paid first, so the total is already raised when the bid button returns and the next bid is
    // called.
    PayReward(targets::Get<Text>(gameController, "TotalAmountValue"));
    SetShown(targets::Object(gameController, "bidButton"), true);
    // The call-out runs on the controller, so that a bid press (which stops the controller's
    // routines) cannot leave this call-out running beside the one the bid starts.
    targets::Call(gameController, "NextBid", {0.f});
}

void RewardedVideoScript::RewardAmountSuccessfullForSelection() {
    SetShown(videoAdPopUp, false);
    SetShown(RewardedVideoNotAvailablePopUp, false);
    Invoke("AmountIncrease", kRewardDelaySeconds);
    PlayClip(&SoundManager::CoinsSound);
    if (auto* particles = targets::Get<ParticleEffect>(selectionScene, "RewardCashParticles")) particles->Play();
}

void RewardedVideoScript::AmountIncrease() { PayReward(targets::Get<Text>(selectionScene, "TotalAmountValue")); }

// The reward is put off to the end of the frame rather than run inside the ad's callback; the
// offer is closed before BestProfitBtn is called.
void RewardedVideoScript::RewardSuccessfull() { StartCoroutine(DelayReward()); }

Routine RewardedVideoScript::DelayReward() {
    co_await WaitForEndOfFrame{};
    SetShown(videoAdPopUp, false);
    SetShown(RewardedVideoNotAvailablePopUp, false);
    targets::Call(takeItemsToInventary, "BestProfitBtn");
}

void RewardedVideoScript::RewardFailed() {
    SetShown(videoAdPopUp, false);
    SetShown(RewardedVideoNotAvailablePopUp, true);
}

// The strings are the names by which fields and operations are found from outside, as targets does
// with the controllers. A changed string breaks such lookups, while a renamed method needs only
// its pointer changed here.
void RewardedVideoScript::Reflect(Reflector& r) {
    r.Field("videoAdButton", videoAdButton);
    r.Field("NoInternetPopUp", NoInternetPopUp);
    r.Field("NoInternetPopUpReward", NoInternetPopUpReward);
    r.Field("RewardedVideoNotAvailablePopUp", RewardedVideoNotAvailablePopUp);
    r.Field("VideoNotAvailablePopUpReward", VideoNotAvailablePopUpReward);
    r.Field("videoAdPopUp", videoAdPopUp);
    r.Field("videoBtnNumber", videoBtnNumber);
    r.Field("takeItemsToInventary", takeItemsToInventary);
    r.Field("gameController", gameController);
    r.Field("selectionScene", selectionScene);
    r.Field("life", life);
    r.Operation("VideoAdForReward", this, &RewardedVideoScript::VideoAdForReward);
    r.Operation("YesPlayAd", this, &RewardedVideoScript::YesPlayAd);
    r.Operation("NoPressed", this, &RewardedVideoScript::NoPressed);
    r.Operation("OKBtnForRewardedPopups", this, &RewardedVideoScript::OKBtnForRewardedPopups);
    r.Operation("VideoAdForSelectionScene", this, &RewardedVideoScript::VideoAdForSelectionScene);
    r.Operation("YesPlayRewardSelectionScene", this, &RewardedVideoScript::YesPlayRewardSelectionScene);
    r.Operation("OKBtnForSelectionPopups", this, &RewardedVideoScript::OKBtnForSelectionPopups);
    r.Operation("VideoAdButtonPressed", this, &RewardedVideoScript::VideoAdButtonPressed);
    r.Operation("VideoAdForProfit", this, &RewardedVideoScript::VideoAdForProfit);
    r.Operation("YesPressed", this, &RewardedVideoScript::YesPressed);
    r.Operation("YesPressedSelectionReward", this, &RewardedVideoScript::YesPressedSelectionReward);
    r.Operation("ShowRewardedAd", this, &RewardedVideoScript::ShowRewardedAd);
    r.Operation("OKButtonPressedForNoInternet", this, &RewardedVideoScript::OKButtonPressedForNoInternet);
    r.Operation("RewardAmountFail", this, &RewardedVideoScript::RewardAmountFail);
    r.Operation("OKBtnForRewardedPopupNoAd", this, &RewardedVideoScript::OKBtnForRewardedPopupNoAd);
    r.Operation("RewardAmountSuccessfull", this, &RewardedVideoScript::RewardAmountSuccessfull);
    r.Operation("delayForAmount", this, &RewardedVideoScript::delayForAmount);
    r.Operation("RewardAmountSuccessfullForSelection", this, &RewardedVideoScript::RewardAmountSuccessfullForSelection);
    r.Operation("AmountIncrease", this, &RewardedVideoScript::AmountIncrease);
    r.Operation("RewardSuccessfull", this, &RewardedVideoScript::RewardSuccessfull);
    r.Operation("RewardFailed", this, &RewardedVideoScript::RewardFailed);
}

}  // namespace sb
