// A stand-alone consent component: refreshes the consent information (debug geography EEA, one
// test device) when its scene starts and shows the consent form for as long as the status stays
// Required. It initialises no ad network.
#pragma once
#include <memory>
#include <string>

#include "ads/LifeToken.h"
#include "platform/engine/Component.h"
#include "platform/services/PrimaryAdNetwork.h"

namespace sb {

class GDPRScript final : public Component {
    SB_COMPONENT(GDPRScript)
public:
    struct FormHandle {
        std::shared_ptr<services::ConsentForm> form;
        bool loaded = false;
        void Reflect(Reflector& r) { r.Field("loaded", loaded); }
    };
    FormHandle _consentForm;
    // The hashed id of the device that gets test consent forms (32 hexadecimal digits).
    std::string testDeviceHashedId;

    void LoadConsentForm();

    void Start() override;
    void OnDestroy() override { life.Revoke(); }
    void Reflect(Reflector& r) override;

private:
    void OnConsentInfoUpdated(services::AdError error);
    void OnLoadConsentForm(std::shared_ptr<services::ConsentForm> consentForm, services::AdError error);
    void OnShowForm(services::AdError error);
    LifeToken life;
};

}  // namespace sb
