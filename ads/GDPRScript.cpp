/*
 * Drives a loop of consent forms: a successful update loads a form, a loaded form is shown if the
 * status is Required, and an answer without an error loads the next one. The loop stops at the
 * first error or once the status is no longer Required, and the last loaded form then stays in
 * _consentForm.
 */
#include "ads/GDPRScript.h"

#include "platform/engine/Log.h"
#include "platform/services/AdServices.h"

namespace sb {

void GDPRScript::Start() {
    services::ConsentRequestParameters parameters;
    parameters.tagForUnderAgeOfConsent = false;
    parameters.debugSettings.geography = services::DebugGeography::EEA;
    parameters.debugSettings.testDeviceHashedIds = {testDeviceHashedId};
    services::PrimaryAds().Consent().Update(
        parameters,
        life.Guard("Consent information", [this](services::AdError error) { OnConsentInfoUpdated(error); }));
}

void GDPRScript::OnConsentInfoUpdated(services::AdError error) {
    if (error) {
        Log::Error("Consent information update failed: " + *error);
        return;
    }
    // Only availability is checked here, so a form is loaded even when the status does not call
    // for showing it.
    if (services::PrimaryAds().Consent().IsConsentFormAvailable()) LoadConsentForm();
}

void GDPRScript::LoadConsentForm() {
    services::PrimaryAds().Consent().LoadConsentForm(
        life.Guard("Consent form", [this](std::shared_ptr<services::ConsentForm> form, services::AdError error) {
            OnLoadConsentForm(std::move(form), std::move(error));
        }));
}

void GDPRScript::OnLoadConsentForm(std::shared_ptr<services::ConsentForm> consentForm, services::AdError error) {
    if (error || !consentForm) {
        Log::Error("Consent form failed to load: " + (error ? *error : std::string("no form")));
        return;
    }
    // The form is stored before it is shown, so the handle keeps it alive while the player
    // answers.
    _consentForm.form = std::move(consentForm);
    _consentForm.loaded = true;
    if (services::PrimaryAds().Consent().Status() == services::ConsentStatus::Required)
        _consentForm.form->Show(life.Guard("Consent form answer", [this](services::AdError e) { OnShowForm(e); }));
}

void GDPRScript::OnShowForm(services::AdError error) {
    if (error) {
        Log::Error("Consent form failed: " + *error);
        return;
    }
    // The answered form is replaced by a fresh one; OnLoadConsentForm then reads the status again
    // and decides whether the player sees it.
    LoadConsentForm();
}

void GDPRScript::Reflect(Reflector& r) {
    r.Field("_consentForm", _consentForm);
    r.Field("testDeviceHashedId", testDeviceHashedId);
    r.Field("life", life);
    r.Operation("LoadConsentForm", this, &GDPRScript::LoadConsentForm);
}

}  // namespace sb
