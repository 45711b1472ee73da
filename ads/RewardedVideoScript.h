// The offers to watch a video for a reward, in the auction scenes (out of funds while bidding,
// better profit on the take-to-inventory panel) and on the selection screen (free cash). Each
// offer asks the ad manager for a rewarded video and pays when it reports success; the question
// popup is the only waiting state and stays open until one of the callbacks arrives.
//
// The scene's controllers are reached by their class names and the fields and operations they
// reflect (see RewardTargets.h), so this component builds before them and needs no header of theirs.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "ads/LifeToken.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace sb {

class RewardedVideoScript final : public Component {
    SB_COMPONENT(RewardedVideoScript)
public:
    static thread_local RewardedVideoScript* instance;

    std::vector<GameObject*> videoAdButton;
    GameObject* NoInternetPopUp = nullptr;
    GameObject* NoInternetPopUpReward = nullptr;
    GameObject* RewardedVideoNotAvailablePopUp = nullptr;
    GameObject* VideoNotAvailablePopUpReward = nullptr;
    GameObject* videoAdPopUp = nullptr;
    int32_t videoBtnNumber = 0;
    Component* takeItemsToInventary = nullptr;  // TakeItemsToInventary, auction scenes
    Component* gameController = nullptr;        // GameController, auction scenes
    Component* selectionScene = nullptr;        // SelectionScene, "SelectionScene"

    static constexpr int32_t kRewardAmount = 100;
    static constexpr float kRewardDelaySeconds = 1.5f;

    // Bound to the offer and popup buttons.
    void VideoAdForReward();
    void YesPlayAd();
    void NoPressed();
    void OKBtnForRewardedPopups();
    void VideoAdForSelectionScene();
    void YesPlayRewardSelectionScene();
    void OKBtnForSelectionPopups();
    void VideoAdButtonPressed(int32_t videoAdBtnNumber);
    void VideoAdForProfit();
    void YesPressed();
    void YesPressedSelectionReward();
    void ShowRewardedAd();
    void OKButtonPressedForNoInternet();
    void RewardAmountFail();
    void OKBtnForRewardedPopupNoAd();

    // The results handed to the ad manager.
    void RewardAmountSuccessfull();
    void delayForAmount();
    void RewardAmountSuccessfullForSelection();
    void AmountIncrease();
    void RewardSuccessfull();
    void RewardFailed();

    void Start() override;
    void OnDestroy() override;
    void Reflect(Reflector& r) override;

private:
    Routine DelayReward();
    void RequestVideo(void (RewardedVideoScript::*success)(), GameObject* noInternetPopUp);
    void PassButtonBack();
    LifeToken life;
};

}  // namespace sb
