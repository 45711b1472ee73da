// The main menu: the first-run welcome (typed out, then the starting money of 1000), the play
// button's way to the auction selection and the rate button. `ExitIsOk` says whether the back
// key may open the exit confirmation; it is class-wide and keeps its value across scenes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace sb {

class Button;
class Text;

class MainMenu final : public Component {
    SB_COMPONENT(MainMenu)
public:
    GameObject* PrivacyBox = nullptr;
    static thread_local bool ExitIsOk;
    Text* TotalAmountValue = nullptr;
    std::vector<Button*> AllButtons;
    int32_t TotalAmount = 0;
    GameObject* HintCharacter = nullptr;
    Text* hintText = nullptr;
    std::string CharacterText;  // the greeting typed out letter by letter (content)
    GameObject* OkBtn = nullptr;
    GameObject* RateNotice = nullptr;  // shown a while when the store page cannot open here

    static constexpr float kRateNoticeSeconds = 3.f;

    static constexpr int32_t kStartingMoney = 1000;
    static constexpr float kSecondsPerCharacter = 0.04f;
    static constexpr const char* kWelcomeText =
        "<size=35>Welcome!</size> <br>You\u2019ve received an initial amount of <color=red>1000$ </color> to get "
        "started. Use it wisely for bidding and progress in the game!";

    void Start() override;
    void Reflect(Reflector& r) override;

    void PlayBtn();
    void RateBtn();
    void OkBtnPress();
    void DelayLoadScene();

private:
    Routine ShowHintPopup();
    Routine ShowRateNotice();
    RoutineId rateNotice{};
};

}  // namespace sb
