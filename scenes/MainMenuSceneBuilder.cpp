/*
 * Builds the main menu in layers from one content file, then creates the menu, privacy and exit
 * controllers and binds the buttons to them by operation name. The layers are built in order from
 * bottom to top, and a controller's lookups come after the layer that holds its objects. The
 * settings popup may be missing, so its pointer is checked before each use.
 */
#include "menus/ExitPopup.h"
#include "menus/MainMenu.h"
#include "menus/PrivacyPolicy.h"
#include "menus/SettingPopup.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "scenes/LayoutHelpers.h"
#include "scenes/SceneBuilders.h"
#include "scenes/SceneKit.h"
#include "scenes/SettingsPopupBuilder.h"

namespace sb {

void BuildMainMenuScene(Scene& scene) {
    SceneKit kit(scene, "scenes/MainMenu.json");
    kit.BuildLayout();
    // Under the settings panel and the notices.
    kit.BuildLayout(kit.Member("rateNotice"));
    kit.AddMusic();
    kit.AddSoundManager();
    SettingPopup* settings = AddSettingsPopup(kit);
    // The notices lie above the settings button, so that it cannot be reached under them.
    kit.BuildLayout(kit.Member("popups"));

    auto* menu = scene.CreateRoot("MainMenuController")->AddComponent<MainMenu>();
    menu->PrivacyBox = kit.Obj("Popups/PrivacyBox");
    menu->TotalAmountValue = kit.Get<Text>("Canvas/Wallet/Amount");
    menu->HintCharacter = kit.Obj("Canvas/HintCharacter");
    menu->hintText = kit.Get<Text>("Canvas/HintCharacter/Bubble/HintText");
    menu->CharacterText = kit.String(kit.data(), "characterText", "characterText");
    menu->OkBtn = kit.Obj("Canvas/HintCharacter/Bubble/OkButton");
    menu->RateNotice = kit.Obj("RateNotice");
    AddHintTextTap(menu->hintText);

    auto* privacy = scene.CreateRoot("PrivacyPolicy")->AddComponent<PrivacyPolicy>();
    // Shares the box already looked up for the menu, so both controllers act on the same object;
    // the menu's field has to be filled first.
    privacy->privacyPanel = menu->PrivacyBox;
    privacy->privacyPageUrl = kit.String(kit.data(), "privacyPageUrl", "privacyPageUrl");

    auto* exit = scene.CreateRoot("ExitPopup")->AddComponent<ExitPopup>();
    exit->ExitPopBg = kit.Obj("Popups/ExitPopBg");
    exit->SettingPannal = settings ? settings->SettingPanelPopup : nullptr;

    // Looks up a button, binds the operation if the button exists, and returns it for later
    // wiring. A path without a button gives null and no binding.
    auto bind = [&](const std::string& path, Component* target, const char* operation) {
        Button* b = kit.Get<Button>(path);
        if (b) b->AddListener(target, operation);
        return b;
    };
    Button* play = bind("Canvas/PlayButton", menu, "PlayBtn");
    Button* rate = bind("Canvas/RateButton", menu, "RateBtn");
    Button* showPrivacy = bind("Canvas/PrivacyButton", privacy, "ShowPrivacy");
    Button* ok = bind("Canvas/HintCharacter/Bubble/OkButton", menu, "OkBtnPress");
    bind("Popups/PrivacyBox/Window/AcceptButton", privacy, "AcceptBtn");
    bind("Popups/PrivacyBox/Window/VisitSiteButton", privacy, "VisitSiteBtn");
    bind("Popups/ExitPopBg/Window/YesButton", exit, "YesButton");
    Button* no = bind("Popups/ExitPopBg/Window/NoButton", exit, "NoButton");
    // The back key closes the exit popup through the No button, so it has the same effect as
    // tapping No. A tap beside the window does nothing here.
    AddPopupClose(exit->ExitPopBg, no, false);

    // An entry is null when its button was not found, since the results of bind are stored
    // unchecked.
    menu->AllButtons = {play, rate, showPrivacy, ok};
    if (settings) {
        menu->AllButtons.push_back(settings->SettingOpenButton);
        // The two lists cross over: the menu's gains the button that opens the settings, and the
        // settings' gains the menu's four. Inserting at the end keeps any entries already there.
        settings->AllButtons.insert(settings->AllButtons.end(), {play, rate, showPrivacy, ok});
    }
}

}  // namespace sb
