// Gathers the player's consent for ads through the primary network: refreshes the consent
// information and, where a form is required and ads may not yet be requested, loads and shows
// the consent form. Reports once per request, with an error text or nothing.
#pragma once
#include <functional>

#include "ads/LifeToken.h"
#include "platform/engine/Component.h"
#include "platform/services/PrimaryAdNetwork.h"

namespace sb {

class ConsentController final : public Component {
    SB_COMPONENT(ConsentController)
public:
    void GatherConsent(std::function<void(services::AdError)> onDone);

    void OnDestroy() override { life.Revoke(); }
    void Reflect(Reflector& r) override {
        r.Field("formShowing", formShowing);
        r.Field("life", life);
    }

    bool formShowing = false;

private:
    LifeToken life;
};

}  // namespace sb
