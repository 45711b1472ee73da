// The privacy notice of the main menu: shown from its button, accepted once ("Privacy"), and a
// link to the privacy-policy page. While it is open the back key does not offer to exit.
#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace sb {

class PrivacyPolicy final : public Component {
    SB_COMPONENT(PrivacyPolicy)
public:
    GameObject* privacyPanel = nullptr;
    // The privacy-policy page (content). Only an http or https address is opened.
    std::string privacyPageUrl;

    void Reflect(Reflector& r) override;

    void ShowPrivacy();
    void AcceptBtn();
    void VisitSiteBtn();

    static bool IsWebAddress(const std::string& url);
};

}  // namespace sb
