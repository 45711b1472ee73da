/*
 * Gathers consent as a chain of three asynchronous steps, update, form load and form answer, each
 * started from the callback of the one before. Every step either ends the chain through the shared
 * report callback or starts the next. After OnDestroy a pending step is dropped, and the caller
 * then gets no report.
 */
#include "ads/ConsentController.h"

#include "platform/services/AdServices.h"

namespace sb {

void ConsentController::GatherConsent(std::function<void(services::AdError)> onDone) {
    // Exactly one report per request, even if the caller gave no callback.
    auto report = [onDone](services::AdError error) {
        if (onDone)
            onDone(std::move(error));
        else
            Log::Warning("Consent gathered with nobody to tell");
    };
    services::ConsentRequestParameters parameters;
    parameters.tagForUnderAgeOfConsent = false;
    services::PrimaryAds().Consent().Update(
        parameters, life.Guard("Consent update", [this, report](services::AdError error) {
            auto& info = services::PrimaryAds().Consent();
            if (error) return report(error);
            // An empty report means that the flow ended without an error, not that ads are
            // allowed: with status Required and no form available it is also sent, so the caller
            // must still ask CanRequestAds.
            if (info.CanRequestAds() || info.Status() != services::ConsentStatus::Required ||
                !info.IsConsentFormAvailable())
                return report(std::nullopt);
            info.LoadConsentForm(life.Guard("Consent form", [this, report](std::shared_ptr<services::ConsentForm> form,
                                                                           services::AdError loadError) {
                if (loadError || !form) return report(loadError ? loadError : services::AdError("No consent form"));
                // Set before Show, so that an answer delivered during the call still leaves the
                // flag false.
                formShowing = true;
                // The form is kept alive by its own dismissal callback until the player answers.
                form->Show(life.Guard("Consent form answer", [this, report, form](services::AdError showError) {
                    formShowing = false;
                    report(showError);
                }));
            }));
        }));
}

}  // namespace sb
