/*
 * Shows a timed count-down on a panel: ShowAds resets the counter and starts a coroutine that
 * updates the label and switches the panel on and off. The panel and label are optional, and the
 * count runs without them.
 */
#include "ads/LoadingShowingAd.h"

#include <fmt/format.h>

#include "platform/engine/Engine.h"
#include "platform/ui/Text.h"

namespace sb {

thread_local LoadingShowingAd* LoadingShowingAd::instance = nullptr;

namespace {
void SetCount(Text* label, int32_t counter) {
    if (label) label->text = fmt::format("Showing Ad After : {0}", counter);
}
}  // namespace

void LoadingShowingAd::Awake() {
    // The first component to wake keeps the slot; a later one leaves it alone, and OnDestroy
    // clears it only for its holder.
    if (!instance) instance = this;
}

void LoadingShowingAd::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void LoadingShowingAd::Start() {
    counter = 3;
    if (AdsPanalShow) AdsPanalShow->SetActive(false);
}

void LoadingShowingAd::ShowAds() {
    if (Engine::Get().device.internetReachability() == NetworkReachability::NotReachable) return;
    counter = 3;
    StartCoroutine(DelayForAds());
}

// Counted from the call, the panel appears at 2 seconds with 3, changes to 2, 1 and 0 at 3, 4 and
// 5 seconds, and is hidden at 6.
Routine LoadingShowingAd::DelayForAds() {
    co_await WaitForSeconds{2.f};
    SetCount(TimerText, counter);
    if (AdsPanalShow) AdsPanalShow->SetActive(true);
    co_await WaitForSeconds{1.f};
    while (counter > 0) {
        --counter;
        SetCount(TimerText, counter);
        co_await WaitForSeconds{1.f};
    }
    if (AdsPanalShow) AdsPanalShow->SetActive(false);
}

void LoadingShowingAd::Reflect(Reflector& r) {
    r.Field("AdsPanalShow", AdsPanalShow);
    r.Field("TimerText", TimerText);
    r.Field("counter", counter);
    r.Operation("ShowAds", this, &LoadingShowingAd::ShowAds);
}

}  // namespace sb
