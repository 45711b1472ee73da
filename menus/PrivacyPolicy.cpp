/*
 * Opens the privacy panel, records its acceptance and sends the player to the policy page. Opening
 * and accepting also switch MainMenu::ExitIsOk, which ExitPopup reads, so the back key can't raise
 * the exit popup over the panel.
 */
#include "menus/PrivacyPolicy.h"

#include "core/PrefKeys.h"
#include "core/SoundManager.h"
#include "menus/MainMenu.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/storage/Preferences.h"

namespace sb {
namespace {
void Click() {
    if (auto* sound = SoundManager::instance) sound->PlayEffect(sound->NormalBtnSound);
}
}  // namespace

void PrivacyPolicy::ShowPrivacy() {
    Click();
    MainMenu::ExitIsOk = false;
    if (privacyPanel) privacyPanel->SetActive(true);
}

void PrivacyPolicy::AcceptBtn() {
    Click();
    Prefs::SetInt(keys::Privacy, 1);
    if (privacyPanel) privacyPanel->SetActive(false);
    MainMenu::ExitIsOk = true;
}

bool PrivacyPolicy::IsWebAddress(const std::string& url) {
    for (const char* scheme : {"https://", "http://"}) {
        const std::string s = scheme;
        if (url.size() > s.size() && url.compare(0, s.size(), s) == 0) {
            // One argument for the opener: no spaces or control characters inside it.
            for (unsigned char c : url)
                if (c <= 0x20 || c == 0x7F) return false;
            return true;
        }
    }
    return false;
}

void PrivacyPolicy::VisitSiteBtn() {
    Click();
    // The opener takes any argument; a content slip must not hand it a file path or an option.
    if (!IsWebAddress(privacyPageUrl)) {
        // A refused address is logged and the press has no further effect.
        Log::Error("PrivacyPolicy: the privacy page address is not an http(s) address: " + privacyPageUrl);
        return;
    }
    Engine::Get().device.OpenURL(privacyPageUrl);
}

void PrivacyPolicy::Reflect(Reflector& r) {
    r.Field("privacyPanel", privacyPanel);
    r.Field("privacyPageUrl", privacyPageUrl);
    r.Operation("ShowPrivacy", this, &PrivacyPolicy::ShowPrivacy);
    r.Operation("AcceptBtn", this, &PrivacyPolicy::AcceptBtn);
    r.Operation("VisitSiteBtn", this, &PrivacyPolicy::VisitSiteBtn);
}

}  // namespace sb
