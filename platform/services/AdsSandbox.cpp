/*
 * Simulates two ad networks and a consent form inside the engine. Requests become timers in one
 * SandboxCore, and their results reach the game from a later frame's Tick. AdsSandbox is the
 * component that builds the screen objects, ticks the core and passes button presses to it. Both
 * networks share the settings, the timers and a single full-screen slot, which Open fills and
 * Close empties, whether the player or the `end` setting closes the ad. The game is held paused
 * from Open until just after Close. PrimaryAds and FallbackAds make the sandbox when there is none
 * yet, while Find just looks for it.
 */
#include "platform/services/AdsSandbox.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/JsonText.h"
#include "platform/engine/Log.h"
#include "platform/engine/ReflectionJson.h"
#include "platform/services/AdServices.h"
#include "platform/storage/Files.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace sb::services {

// These are the same words the `consent` setting takes, and the text reflected as consentStatus.
const char* ToString(ConsentStatus s) {
    switch (s) {
        case ConsentStatus::Unknown:
            return "Unknown";
        case ConsentStatus::NotRequired:
            return "NotRequired";
        case ConsentStatus::Required:
            return "Required";
        case ConsentStatus::Obtained:
            return "Obtained";
    }
    // Reached for a value outside the enumeration. With no default label above, a compiler can
    // warn when a new status has no case.
    return "Unknown";
}

const char* ToString(AdPosition p) {
    switch (p) {
        case AdPosition::Top:
            return "Top";
        case AdPosition::Bottom:
            return "Bottom";
        case AdPosition::TopLeft:
            return "TopLeft";
        case AdPosition::TopRight:
            return "TopRight";
        case AdPosition::BottomLeft:
            return "BottomLeft";
        case AdPosition::BottomRight:
            return "BottomRight";
        case AdPosition::Center:
            return "Center";
    }
    return "Bottom";
}

const char* ToString(ShowCompletionState s) {
    switch (s) {
        case ShowCompletionState::Completed:
            return "Completed";
        case ShowCompletionState::Skipped:
            return "Skipped";
        case ShowCompletionState::Unknown:
            return "Unknown";
    }
    return "Unknown";
}

// These names are the keys of the settings file and of the ads command, as ApplySetting works on
// the same record. A field left out here would be refused as unknown.
void AdsSandboxSettings::Reflect(Reflector& r) {
    r.Field("consent", consent);
    r.Field("geography", geography);
    r.Field("consentUpdate", consentUpdate);
    r.Field("consentSeconds", consentSeconds);
    r.Field("initSeconds", initSeconds);
    r.Field("loadSeconds", loadSeconds);
    r.Field("rewardSeconds", rewardSeconds);
    r.Field("showSeconds", showSeconds);
    r.Field("fillBanner", fillBanner);
    r.Field("fillInterstitial", fillInterstitial);
    r.Field("fillRewarded", fillRewarded);
    r.Field("fillRewardedInterstitial", fillRewardedInterstitial);
    r.Field("fillAppOpen", fillAppOpen);
    r.Field("fillFallback", fillFallback);
    r.Field("fallbackSupported", fallbackSupported);
    r.Field("fallbackInit", fallbackInit);
    r.Field("end", end);
}

namespace {

bool OneOf(const std::string& v, std::initializer_list<const char*> allowed) {
    return std::any_of(allowed.begin(), allowed.end(), [&](const char* a) { return v == a; });
}

// Applies one key to a copy of the settings and checks the enumerated texts and the delays.
bool ApplySetting(AdsSandboxSettings& settings, const std::string& key, const Json& value, std::string& error) {
    // The record's own fields decide which keys exist, so a misspelt key is an error instead of
    // being passed over.
    Json known = RecordToJson(settings);
    if (!known.contains(key)) return error = "unknown ads setting " + key, false;
    AdsSandboxSettings next = settings;
    std::string why;
    if (!RecordFromJson(Json{{key, value}}, next, why)) return error = "ads setting " + why, false;
    if (!OneOf(next.consent, {"auto", "Unknown", "NotRequired", "Required", "Obtained"}))
        return error = "consent takes auto, Unknown, NotRequired, Required or Obtained", false;
    if (!OneOf(next.geography, {"EEA", "NotEEA"})) return error = "geography takes EEA or NotEEA", false;
    if (!OneOf(next.consentUpdate, {"ok", "error"})) return error = "consentUpdate takes ok or error", false;
    if (!OneOf(next.fallbackInit, {"ok", "error"})) return error = "fallbackInit takes ok or error", false;
    if (!OneOf(next.end, {"player", "completed", "skipped", "closedEarly", "failed"}))
        return error = "end takes player, completed, skipped, closedEarly or failed", false;
    // The range test is negated so that NaN, which fails both comparisons, is refused as well.
    for (float s : {next.consentSeconds, next.initSeconds, next.loadSeconds, next.rewardSeconds, next.showSeconds})
        if (!(s >= 0 && s <= 3600)) return error = "ads delays are seconds from 0 to 3600", false;
    // Reached when the checks have passed; a refused value leaves the caller's settings as they
    // were.
    settings = next;
    return true;
}

// Text from the console: a JSON number or boolean where it reads as one, otherwise the text.
Json ValueFromText(const std::string& text) {
    // 2.5 becomes a number and false a boolean. EEA or ok does not parse and goes on as text,
    // which the text settings need.
    Json parsed = ParseJson(text);
    if (!parsed.is_discarded() && (parsed.is_number() || parsed.is_boolean())) return parsed;
    return text;
}

enum class Format { Interstitial, Rewarded, RewardedInterstitial, AppOpen, Fallback };

// Used for the overlay's title, the `showing` field, load errors and ResponseInfo, so a changed
// name shows in each of them.
const char* FormatName(Format f) {
    switch (f) {
        case Format::Interstitial:
            return "Interstitial";
        case Format::Rewarded:
            return "Rewarded";
        case Format::RewardedInterstitial:
            return "Rewarded interstitial";
        case Format::AppOpen:
            return "App open";
        case Format::Fallback:
            return "Fallback";
    }
    return "Ad";
}

// Copies a handler before calling it, so that the handler may replace or destroy its ad.
template <class F, class... A>
void Raise(const F& handler, A&&... args) {
    // An empty handler is skipped, since calling an empty std::function throws.
    if (!handler) return;
    F copy = handler;
    copy(std::forward<A>(args)...);
}

}  // namespace

// One object is the primary network and its consent information, and carries the fallback network
// as a member. Ads, banners and forms hold it by weak pointer and do nothing once it is gone.
// Handlers and listeners are called from timers run by Tick, not from inside the request that
// caused them, so a caller has returned before it hears a result.
class SandboxCore final : public PrimaryAdNetwork,
                          public ConsentInformation,
                          public std::enable_shared_from_this<SandboxCore> {
public:
    // The fallback network's face of the same sandbox.
    class Fallback final : public FallbackAdNetwork {
    public:
        explicit Fallback(SandboxCore& c) : core(c) {}
        bool IsInitialized() const override { return core.fallbackInitialized; }
        bool IsSupported() const override { return core.settings.fallbackSupported; }
        void Initialize(const std::string& gameId, bool testMode, FallbackAdListener* listener) override {
            core.FallbackInitialize(gameId, testMode, listener);
        }
        void Load(const std::string& placementId, FallbackAdListener* listener) override {
            core.FallbackLoad(placementId, listener);
        }
        void Show(const std::string& placementId, FallbackAdListener* listener) override {
            core.FallbackShow(placementId, listener);
        }
        void Forget(FallbackAdListener* listener) override { core.FallbackForget(listener); }

    private:
        // A plain reference is enough: this face is a member of the core it refers to and ends
        // with it.
        SandboxCore& core;
    };
    // Made before the members below it, so its constructor may store the reference but must not
    // use the core yet.
    Fallback fallbackFace{*this};

    AdsSandboxSettings settings;
    AdsSandbox* owner = nullptr;
    GameObject* root = nullptr;
    // Build fills in these screen objects. The code that uses them tests for null first, so the
    // core also works as plain state without them.
    GameObject* banners = nullptr;
    GameObject* overlay = nullptr;
    Text* overlayTitle = nullptr;
    Text* overlayStatus = nullptr;
    GameObject* consentForm = nullptr;

    // Run state, shown by the console.
    bool primaryInitialized = false;
    bool raiseOnMainThread = false;
    bool fallbackInitialized = false;
    bool fallbackInitializing = false;
    // Outranks the `consent` setting in Status, while storedAnswer counts just under "auto".
    // Setting `consent` from the console clears it.
    bool answeredThisRun = false;
    bool storedAnswer = false;
    bool storedPersonalised = false;
    // A text copy of Status(), refreshed by AdsSandbox::Update so that it can be reflected as a
    // field.
    std::string consentStatus = "Unknown";
    std::string showing;  // what the overlay shows now, empty when none
    // Placements loaded and not yet used by a show, each listed once.
    std::vector<std::string> fallbackLoaded;
    int bannerSerial = 0;

    // Runs when both its time and its frame have come. The tag is the fallback listener the action
    // will call, so that FallbackForget can find it; it is null for the primary network and
    // consent.
    struct Timer {
        double due;
        uint64_t frame;
        const void* tag;
        std::function<void()> action;
    };
    std::vector<Timer> timers;
    // Listeners forgotten while a batch runs. Their results have already left `timers`, where
    // FallbackForget could erase them, so Tick checks this list as well.
    std::vector<const void*> forgottenNow;

    // The full-screen ad on screen.
    struct Showing {
        // Ties the reward and close timers to one showing: timers left over from an ad that was
        // closed sooner do not match the next one.
        uint64_t serial = 0;
        Format format = Format::Interstitial;
        // Weak, so that showing an ad does not keep it alive. If the game lets go of it, its
        // reward and its close event are dropped. Empty for a fallback ad.
        std::weak_ptr<FullScreenAd> ad;
        std::function<void(const Reward&)> onReward;
        std::string placement;
        // Set for a fallback ad and null for a primary one; EarnReward and Close choose how to
        // report by it.
        FallbackAdListener* listener = nullptr;
        double shownAt = 0;
        bool rewarded = false;
        bool rewardEarned = false;
    };
    // The one full-screen slot for both networks. A show request made while it is filled fails.
    std::optional<Showing> current;
    uint64_t showSerial = 0;
    // ShowForm and AnswerForm take a non-empty handler here as the sign that the form is on
    // screen.
    std::function<void(AdError)> formDismissed;

    double Now() const { return Engine::Get().realtime; }
    // Requests need the network, as on a device.
    static bool Offline() { return Engine::Get().device.internetReachability() == NetworkReachability::NotReachable; }

    void After(float seconds, std::function<void()> action, const void* tag = nullptr) {
        // The frame number keeps a zero delay out of the current frame: After(0, ...) called in
        // frame 10 runs in frame 11 at the earliest, even if Tick comes later in frame 10.
        timers.push_back({Now() + seconds, Engine::Get().frameCount + 1, tag, std::move(action)});
    }

    void Tick() {
        const double now = Now();
        const uint64_t frame = Engine::Get().frameCount;
        // Due timers run in the order they were set; those they add wait for a later frame.
        const auto isDue = [&](const Timer& t) { return t.frame <= frame && t.due <= now + 1e-6; };
        // A frame with nothing due ends here, but the countdown text still has to move on.
        if (std::none_of(timers.begin(), timers.end(), isDue)) {
            forgottenNow.clear();
            return UpdateOverlayText();
        }
        // The batch is moved out before an action runs, because actions call After, and growing
        // `timers` during a loop over it would invalidate the iterators.
        std::vector<Timer> due;
        // A stable partition keeps both groups in the order they were set. Within one batch that
        // order counts and not the due time: a timer set first runs first even if the other was
        // due a little sooner.
        auto keep = std::stable_partition(timers.begin(), timers.end(), [&](const Timer& t) { return !isDue(t); });
        std::move(keep, timers.end(), std::back_inserter(due));
        timers.erase(keep, timers.end());
        // Cleared just before the batch runs, so that it holds the listeners forgotten by this
        // batch alone. An older entry could match a new listener at the same address and silence
        // it.
        forgottenNow.clear();
        for (auto& t : due) {
            // A listener forgotten by an earlier result of this batch hears nothing more.
            if (t.tag && std::find(forgottenNow.begin(), forgottenNow.end(), t.tag) != forgottenNow.end()) continue;
            t.action();
        }
        UpdateOverlayText();
    }

    void UpdateOverlayText() {
        if (!current || !overlayStatus) return;
        if (!current->rewarded) {
            overlayStatus->text = "Test ad - close it when you like";
        } else if (current->rewardEarned) {
            overlayStatus->text = "Reward earned - you may close the ad";
        } else {
            // Rounds up to whole seconds: with rewardSeconds 5 and 2.3 s gone, 2.7 is left and the
            // text says 3. The max keeps it from going below 0.
            const double left = std::max(0.0, current->shownAt + settings.rewardSeconds - Now());
            overlayStatus->text = "Reward in " + std::to_string(static_cast<int>(left + 0.999)) + " s";
        }
    }

    // ---- consent -------------------------------------------------------------------------
    ConsentStatus Status() const override {
        // The order decides: an answer in this run, then a status fixed by the setting, then the
        // stored answer, and last the geography. Under "auto" with no answer, "EEA" gives Required
        // and "NotEEA" gives NotRequired.
        if (answeredThisRun) return ConsentStatus::Obtained;
        if (settings.consent == "Unknown") return ConsentStatus::Unknown;
        if (settings.consent == "NotRequired") return ConsentStatus::NotRequired;
        if (settings.consent == "Required") return ConsentStatus::Required;
        if (settings.consent == "Obtained") return ConsentStatus::Obtained;
        if (storedAnswer) return ConsentStatus::Obtained;
        return settings.geography == "EEA" ? ConsentStatus::Required : ConsentStatus::NotRequired;
    }
    // Obtained means that the form was answered, not that the player agreed, so ads may be
    // requested after a refusal too.
    bool CanRequestAds() const override {
        const auto s = Status();
        return s == ConsentStatus::Obtained || s == ConsentStatus::NotRequired;
    }
    // Still true once an answer is in, so the player can open the form again and change it.
    bool IsConsentFormAvailable() const override { return Status() != ConsentStatus::NotRequired; }

    void Update(const ConsentRequestParameters& parameters, std::function<void(AdError)> onUpdated) override {
        // A geography given here takes effect at once, before the delay, and replaces the setting
        // until something changes it again. Other values leave the setting alone.
        if (parameters.debugSettings.geography == DebugGeography::EEA) settings.geography = "EEA";
        if (parameters.debugSettings.geography == DebugGeography::NotEEA) settings.geography = "NotEEA";
        After(settings.consentSeconds, [this, onUpdated = std::move(onUpdated)] {
            // The setting and the network are read when the timer fires, so a change made during
            // the wait counts.
            if (settings.consentUpdate == "error" || Offline())
                Raise(onUpdated, AdError("Consent information update failed: network error"));
            else
                Raise(onUpdated, AdError());
        });
    }

    class Form final : public ConsentForm {
    public:
        explicit Form(std::weak_ptr<SandboxCore> c) : core(std::move(c)) {}
        void Show(std::function<void(AdError)> onDismissed) override {
            auto c = core.lock();
            // With the sandbox gone there is no form to show, and onDismissed is not called.
            if (!c) return;
            c->ShowForm(std::move(onDismissed));
        }
        std::weak_ptr<SandboxCore> core;
    };

    void LoadConsentForm(std::function<void(std::shared_ptr<ConsentForm>, AdError)> onLoaded) override {
        // The form handed out is a light handle on the core; its screen objects have existed since
        // Build.
        std::weak_ptr<SandboxCore> self = weak_from_this();
        After(settings.consentSeconds, [self, onLoaded = std::move(onLoaded)] {
            Raise(onLoaded, std::shared_ptr<ConsentForm>(std::make_shared<Form>(self)), AdError());
        });
    }

    void ShowForm(std::function<void(AdError)> onDismissed) {
        // A second request while the form is up fails through its own handler, and the first
        // handler still waits for the answer.
        if (formDismissed) {
            After(0, [onDismissed = std::move(onDismissed)] {
                Raise(onDismissed, AdError("The consent form is already on screen"));
            });
            return;
        }
        formDismissed = std::move(onDismissed);
        if (consentForm) consentForm->SetActive(true);
    }

    void AnswerForm(bool personalised) {
        if (!formDismissed) {
            Log::Warning("Consent form answer without a form on screen; ignored");
            return;
        }
        // Both flags are needed: answeredThisRun overrides a fixed `consent` setting straight
        // away, and storedAnswer is what the file carries into later runs.
        answeredThisRun = true;
        storedAnswer = true;
        storedPersonalised = personalised;
        SaveAnswer();
        if (consentForm) consentForm->SetActive(false);
        auto done = std::move(formDismissed);
        // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
        // ShowForm would otherwise be able to take the form for still open.
        formDismissed = nullptr;
        After(0, [done = std::move(done)] { Raise(done, AdError()); });
    }

    static DataFolder& Data() { return Engine::Get().data; }

    void SaveAnswer() {
        // A refusal is saved as answered true and personalised false, so it counts as an answer in
        // the next run.
        const Json j{{"answered", storedAnswer}, {"personalised", storedPersonalised}};
        Data().Write(AdsSandbox::kConsentFile, j.dump(4));
    }

    void LoadAnswer() {
        const char* name = AdsSandbox::kConsentFile;
        // No file is the normal case before the first answer; both flags stay false.
        if (Data().Stat(name) == StorageBackend::Kind::Missing) return;
        auto text = Data().Read(name);
        Json j = text ? ParseJson(*text) : Json();
        // A missing member reads as null and fails is_boolean like a wrong type does. is_object
        // has to come first, because value() throws on anything but an object.
        if (!text || j.is_discarded() || !j.is_object() || !j.value("answered", Json()).is_boolean() ||
            !j.value("personalised", Json()).is_boolean()) {
            Data().MoveAside(name, "not a consent answer");
            return;
        }
        storedAnswer = j["answered"].get<bool>();
        storedPersonalised = j["personalised"].get<bool>();
    }

    void LoadSettings() {
        const char* name = AdsSandbox::kSettingsFile;
        if (Data().Stat(name) == StorageBackend::Kind::Missing) return;
        auto text = Data().Read(name);
        Json j = text ? ParseJson(*text) : Json();
        if (!text || j.is_discarded() || !j.is_object()) {
            Data().MoveAside(name, "not a JSON object");
            return;
        }
        // Keys are applied one by one, so a bad entry costs just itself: with {"loadSeconds": -1,
        // "end": "completed"} the first is refused with a warning and the second takes effect.
        for (auto it = j.begin(); it != j.end(); ++it) {
            std::string error;
            if (!ApplySetting(settings, it.key(), it.value(), error))
                Log::Warning(std::string(AdsSandbox::kSettingsFile) + ": " + error + "; the default is kept");
        }
    }

    // ---- primary network -----------------------------------------------------------------
    void SetRaiseAdEventsOnMainThread(bool value) override { raiseOnMainThread = value; }

    void Initialize(std::function<void(const std::string&)> onComplete) override {
        // A repeated call skips the delay once the network is ready but still reports, a frame
        // later. A second call made during the first wait has a full wait of its own.
        const float delay = primaryInitialized ? 0.f : settings.initSeconds;
        After(delay, [this, onComplete = std::move(onComplete)] {
            // Set before the handler runs, so that the handler already finds IsInitialized true.
            primaryInitialized = true;
            Raise(onComplete, std::string("sandbox adapters ready"));
        });
    }
    bool IsInitialized() const override { return primaryInitialized; }
    void RunOnMainThread(std::function<void()> action) override { After(0, std::move(action)); }
    ConsentInformation& Consent() override { return *this; }

    // Loading, hiding and destroying set separate flags, and Apply works out `visible` from them.
    // Calls may therefore come in different orders: a banner hidden while loading stays hidden
    // when the load succeeds.
    class Banner final : public BannerView, public std::enable_shared_from_this<Banner> {
    public:
        std::weak_ptr<SandboxCore> core;
        GameObject* object = nullptr;
        bool loaded = false;
        bool hidden = false;
        bool destroyed = false;
        // Counts LoadAd calls. A result that does not carry the latest number is dropped, so two
        // quick loads report once.
        uint64_t loadSerial = 0;

        void Apply() {
            visible = loaded && !hidden && !destroyed;
            if (object && !object->IsDestroyed()) object->SetActive(visible);
        }
        void LoadAd(const AdRequest&) override {
            auto c = core.lock();
            if (!c || destroyed) return;
            const uint64_t serial = ++loadSerial;
            std::weak_ptr<Banner> self = weak_from_this();
            // `fill` is fixed when the load is requested, while the network is looked at when it
            // ends.
            c->After(c->settings.loadSeconds, [this, self, serial, fill = c->settings.fillBanner] {
                // The lock comes before members are touched through `this`, and holds the banner
                // while its handler runs, even if that handler drops the last other reference.
                auto keep = self.lock();
                if (!keep || destroyed || serial != loadSerial) return;
                if (!fill || Offline()) {
                    // `loaded` keeps its value, so a failed reload leaves an earlier banner on
                    // screen.
                    Raise(OnBannerAdLoadFailed, std::string(fill ? "Network error" : "No fill"));
                    return;
                }
                loaded = true;
                Apply();
                Raise(OnBannerAdLoaded);
            });
        }
        void Show() override {
            hidden = false;
            Apply();
        }
        void Hide() override {
            hidden = true;
            Apply();
        }
        void Destroy() override {
            if (destroyed) return;
            destroyed = true;
            // Runs with `destroyed` already set, so `visible` turns false and the object is
            // switched off before it is removed.
            Apply();
            if (object && !object->IsDestroyed()) Engine::Get().Destroy(object);
            object = nullptr;
        }
    };

    std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, BannerSize size,
                                                 AdPosition position) override {
        auto b = std::make_shared<Banner>();
        b->adUnitId = adUnitId;
        b->core = weak_from_this();
        // Without a parent object the banner still loads, hides and reports, with nothing drawn.
        if (banners) {
            GameObject* o = banners->CreateChild("Banner" + std::to_string(++bannerSerial));
            Vec2 dim = size == BannerSize::Standard ? Vec2{640, 100}
                       : size == BannerSize::Smart  ? Vec2{1280, 90}
                                                    : Vec2{450, 375};
            // Positions are centres on a 1280 by 720 screen whose origin is the middle. A standard
            // banner of 640 by 100 gets top 360 - 50 = 310 and left -640 + 320 = -320.
            const float top = 360 - dim.y / 2, bottom = -360 + dim.y / 2, left = -640 + dim.x / 2,
                        right = 640 - dim.x / 2;
            Vec3 at{0, bottom, 0};
            switch (position) {
                case AdPosition::Top:
                    at = {0, top, 0};
                    break;
                case AdPosition::Bottom:
                    at = {0, bottom, 0};
                    break;
                case AdPosition::TopLeft:
                    at = {left, top, 0};
                    break;
                case AdPosition::TopRight:
                    at = {right, top, 0};
                    break;
                case AdPosition::BottomLeft:
                    at = {left, bottom, 0};
                    break;
                case AdPosition::BottomRight:
                    at = {right, bottom, 0};
                    break;
                case AdPosition::Center:
                    at = {0, 0, 0};
                    break;
            }
            o->transform.localPosition = at;
            o->transform.size = dim;
            o->AddComponent<Image>()->color = {0.95f, 0.95f, 0.85f, 1};
            auto* t = o->CreateChild("Label")->AddComponent<Text>();
            t->gameObject()->transform.size = dim;
            t->text = "Test banner (" + adUnitId + ")";
            t->fontSize = 20;
            // Hidden until the first successful load, when Apply switches it on.
            o->SetActive(false);
            b->object = o;
        }
        return b;
    }

    // The common part of the four primary formats. ShowPrimary sets `used` on the first attempt,
    // even if that attempt then fails.
    template <class Base>
    class FullScreen : public Base, public std::enable_shared_from_this<FullScreen<Base>> {
    public:
        std::weak_ptr<SandboxCore> core;
        Format format = Format::Interstitial;
        bool used = false;
        bool destroyed = false;
        // Says nothing about another ad being on screen; ShowPrimary reports that as a failure.
        bool CanShowAd() const override { return !used && !destroyed && !core.expired(); }
        void Destroy() override {
            destroyed = true;
            // Events already queued find these handlers empty and are skipped by Raise. The
            // `this->` is needed because the members come from the template parameter Base. An
            // overlay that is already open stays until it is closed.
            this->OnAdPaid = nullptr;
            this->OnAdImpressionRecorded = nullptr;
            this->OnAdClicked = nullptr;
            this->OnAdFullScreenContentOpened = nullptr;
            this->OnAdFullScreenContentClosed = nullptr;
            this->OnAdFullScreenContentFailed = nullptr;
        }
        std::string ResponseInfo() const override {
            return std::string("sandbox ") + FormatName(format) + " for " + this->adUnitId;
        }
    };
    class Interstitial final : public FullScreen<InterstitialAd> {
    public:
        void Show() override {
            if (auto c = core.lock()) c->ShowPrimary(*this, nullptr);
        }
    };
    class AppOpen final : public FullScreen<AppOpenAd> {
    public:
        void Show() override {
            if (auto c = core.lock()) c->ShowPrimary(*this, nullptr);
        }
    };
    class Rewarded final : public FullScreen<RewardedAd> {
    public:
        void Show(std::function<void(const Reward&)> onReward) override {
            if (auto c = core.lock()) c->ShowPrimary(*this, std::move(onReward));
        }
    };
    class RewardedInter final : public FullScreen<RewardedInterstitialAd> {
    public:
        void Show(std::function<void(const Reward&)> onReward) override {
            if (auto c = core.lock()) c->ShowPrimary(*this, std::move(onReward));
        }
    };

    // Impl is the sandbox's class and Ad the interface the handler expects. The handler is called
    // once, with either an ad or a null pointer and an error.
    template <class Impl, class Ad>
    void LoadFullScreen(Format format, bool fill, const std::string& adUnitId, AdLoaded<Ad> onLoaded) {
        std::weak_ptr<SandboxCore> self = weak_from_this();
        After(settings.loadSeconds, [self, format, fill, adUnitId, onLoaded = std::move(onLoaded)] {
            if (!fill || Offline()) {
                Raise(onLoaded, std::shared_ptr<Ad>(),
                      AdError(std::string(fill ? "Network error loading " : "No fill for ") + FormatName(format)));
                return;
            }
            // The core keeps no reference to the ad, so it lives just as long as the game holds on
            // to it.
            auto ad = std::make_shared<Impl>();
            ad->core = self;
            ad->format = format;
            ad->adUnitId = adUnitId;
            Raise(onLoaded, std::shared_ptr<Ad>(ad), AdError());
        });
    }

    void LoadInterstitial(const std::string& id, const AdRequest&, AdLoaded<InterstitialAd> cb) override {
        LoadFullScreen<Interstitial, InterstitialAd>(Format::Interstitial, settings.fillInterstitial, id,
                                                     std::move(cb));
    }
    void LoadRewarded(const std::string& id, const AdRequest&, AdLoaded<RewardedAd> cb) override {
        LoadFullScreen<Rewarded, RewardedAd>(Format::Rewarded, settings.fillRewarded, id, std::move(cb));
    }
    void LoadRewardedInterstitial(const std::string& id, const AdRequest&,
                                  AdLoaded<RewardedInterstitialAd> cb) override {
        LoadFullScreen<RewardedInter, RewardedInterstitialAd>(Format::RewardedInterstitial,
                                                              settings.fillRewardedInterstitial, id, std::move(cb));
    }
    void LoadAppOpen(const std::string& id, const AdRequest&, AdLoaded<AppOpenAd> cb) override {
        LoadFullScreen<AppOpen, AppOpenAd>(Format::AppOpen, settings.fillAppOpen, id, std::move(cb));
    }

    // Raises a handler of a primary ad later, unless the ad was destroyed meanwhile.
    template <class Member, class... A>
    void RaiseLater(const std::shared_ptr<FullScreenAd>& ad, Member member, A... args) {
        // Takes the ad weakly and looks up the handler when the timer fires, so a handler set
        // after Show in the same frame is still heard.
        std::weak_ptr<FullScreenAd> w = ad;
        After(0, [w, member, args...] {
            if (auto a = w.lock()) Raise((*a).*member, args...);
        });
    }

    template <class Base>
    void ShowPrimary(FullScreen<Base>& ad, std::function<void(const Reward&)> onReward) {
        // Requires an ad owned by a shared_ptr, as LoadFullScreen makes them; otherwise
        // shared_from_this throws.
        std::shared_ptr<FullScreenAd> handle = ad.shared_from_this();
        auto fail = [&](const std::string& why) {
            if (handle) RaiseLater(handle, &FullScreenAd::OnAdFullScreenContentFailed, why);
        };
        // A destroyed ad fails silently, its handlers being cleared already.
        if (ad.destroyed) return;
        if (ad.used) return fail("The ad has already been shown");
        // Set before the checks below, so an ad refused because another is on screen, or by the
        // `end` setting, is used up and a new one has to be loaded.
        ad.used = true;
        if (current) return fail("Another full-screen ad is on screen");
        if (settings.end == "failed") return fail("The ad failed to show (sandbox setting)");
        Showing s;
        s.format = ad.format;
        s.ad = handle;
        s.rewarded = ad.format == Format::Rewarded || ad.format == Format::RewardedInterstitial;
        s.onReward = std::move(onReward);
        Open(std::move(s));
        if (handle) {
            // Queued as opened, impression, paid; Tick keeps that order.
            RaiseLater(handle, &FullScreenAd::OnAdFullScreenContentOpened);
            RaiseLater(handle, &FullScreenAd::OnAdImpressionRecorded);
            RaiseLater(handle, &FullScreenAd::OnAdPaid, int64_t{1000}, std::string("USD"));
        }
    }

    void Open(Showing s) {
        s.serial = ++showSerial;
        s.shownAt = Now();
        // Read before `s` is moved away. The timers carry the number and not the ad, so they can
        // tell whether their showing is still the current one.
        const uint64_t serial = s.serial;
        const bool rewarded = s.rewarded;
        current = std::move(s);
        showing = FormatName(current->format);
        // The ad takes the device's screen: the game is paused under it, as on a phone.
        Engine::Get().HoldApplicationPaused(true);
        if (overlay) overlay->SetActive(true);
        if (overlayTitle) overlayTitle->text = std::string("Test ad: ") + FormatName(current->format);
        UpdateOverlayText();
        const std::string& end = settings.end;
        // The two settings that end an ad early set no reward timer. With "player" no close timer
        // is set below, and the ad stays until CloseByPlayer.
        if (rewarded && end != "skipped" && end != "closedEarly")
            After(settings.rewardSeconds, [this, serial] { EarnReward(serial); });
        // A rewarded ad does not close before its reward: with showSeconds 2 and rewardSeconds 5
        // it closes after 5 s, an unrewarded one after 2 s. When both timers fall due together the
        // reward still comes first, because it was set first.
        if (end == "completed")
            After(std::max(settings.showSeconds, rewarded ? settings.rewardSeconds : 0.f),
                  [this, serial] { Close(serial); });
        if (end == "skipped") After(1.0f, [this, serial] { Close(serial); });
        if (end == "closedEarly") After(0.25f, [this, serial] { Close(serial); });
    }

    void EarnReward(uint64_t serial) {
        // A timer from an ad closed before its reward finds no ad or another serial, and pays
        // nothing.
        if (!current || current->serial != serial || current->rewardEarned) return;
        current->rewardEarned = true;
        if (current->listener) return;  // the fallback network reports it with the completion
        // Copied out because the handler may bring about a Close, which resets `current`.
        auto onReward = current->onReward;
        // No reward is paid for an ad the game has let go of. This also stops a fallback ad whose
        // listener was forgotten, as its `ad` is empty.
        if (current->ad.expired()) return;
        Raise(onReward, Reward{"coins", 1});
    }

    void Close(uint64_t serial) {
        if (!current || current->serial != serial) return;
        // The slot is emptied before the close is reported, so a handler that hears of it can show
        // the next ad.
        Showing s = std::move(*current);
        current.reset();
        showing.clear();
        if (overlay) overlay->SetActive(false);
        if (s.listener) {
            // An earned reward counts as Completed however the ad was closed. A player who closes
            // 3 s into a 5 s wait gives Skipped, or Unknown under "closedEarly".
            const auto state = s.rewardEarned                  ? ShowCompletionState::Completed
                               : settings.end == "closedEarly" ? ShowCompletionState::Unknown
                                                               : ShowCompletionState::Skipped;
            FallbackAdListener* l = s.listener;
            const std::string placement = s.placement;
            After(
                0, [l, placement, state] { l->OnShowComplete(placement, state); }, l);
        } else if (auto a = s.ad.lock()) {
            // If neither a listener nor a living ad is left, nobody is told, but the pause below
            // is lifted all the same.
            RaiseLater(a, &FullScreenAd::OnAdFullScreenContentClosed);
        }
        // As on a device, the game hears of the close before it resumes.
        After(0, [] { Engine::Get().HoldApplicationPaused(false); });
    }

    void CloseByPlayer() {
        if (!current) {
            Log::Warning("Ad close pressed with no ad on screen; ignored");
            return;
        }
        Close(current->serial);
    }

    // ---- fallback network ----------------------------------------------------------------
    void FallbackInitialize(const std::string& gameId, bool testMode, FallbackAdListener* listener) {
        if (!listener) {
            Log::Error("Fallback ad network: initialisation without a listener");
            return;
        }
        Log::Info("Fallback ad network: initialising game " + gameId + (testMode ? " in test mode" : ""));
        // Tested before fallbackInitialized, so a device set to unsupported mid-run is refused
        // even after an earlier success.
        if (!settings.fallbackSupported) {
            After(
                0, [listener] { listener->OnInitializationFailed("NOT_SUPPORTED", "Not supported on this device"); },
                listener);
            return;
        }
        // A repeated call completes without the delay, still on a later frame.
        if (fallbackInitialized) {
            After(
                0, [listener] { listener->OnInitializationComplete(); }, listener);
            return;
        }
        // Read now, so changing the setting during the wait does not alter this attempt.
        const bool ok = settings.fallbackInit == "ok";
        After(
            settings.initSeconds,
            [this, listener, ok] {
                if (!ok) {
                    listener->OnInitializationFailed("INTERNAL_ERROR", "Initialisation failed (sandbox setting)");
                    return;
                }
                // Set before the listener is told, so that it can call Load from inside the
                // callback.
                fallbackInitialized = true;
                listener->OnInitializationComplete();
            },
            listener);
    }

    void FallbackLoad(const std::string& placementId, FallbackAdListener* listener) {
        if (!listener) return;
        // Fails through the listener on a later frame, like other load failures, so callers have
        // one path to handle.
        if (!fallbackInitialized) {
            After(
                0,
                [listener, placementId] {
                    listener->OnFailedToLoad(placementId, "INITIALIZE_FAILED", "Not initialised");
                },
                listener);
            return;
        }
        const bool fill = settings.fillFallback;
        After(
            settings.loadSeconds,
            [this, listener, placementId, fill] {
                if (!fill || Offline()) {
                    listener->OnFailedToLoad(placementId, fill ? "NETWORK_ERROR" : "NO_FILL",
                                             "Nothing to load for " + placementId);
                    return;
                }
                // Loading a placement twice lists it once and so allows one show, though both
                // loads are reported.
                if (std::find(fallbackLoaded.begin(), fallbackLoaded.end(), placementId) == fallbackLoaded.end())
                    fallbackLoaded.push_back(placementId);
                listener->OnAdLoaded(placementId);
            },
            listener);
    }

    void FallbackShow(const std::string& placementId, FallbackAdListener* listener) {
        if (!listener) return;
        // `error` is captured as a bare pointer and read a frame later, so it has to be a string
        // literal; the message is copied.
        auto fail = [&](const char* error, const std::string& message) {
            After(
                0, [listener, placementId, error, message] { listener->OnShowFailure(placementId, error, message); },
                listener);
        };
        if (!fallbackInitialized) return fail("NOT_INITIALIZED", "Not initialised");
        auto it = std::find(fallbackLoaded.begin(), fallbackLoaded.end(), placementId);
        if (it == fallbackLoaded.end()) return fail("NOT_READY", placementId + " is not loaded");
        // Used up before the checks below, so a show that then fails needs a new load.
        fallbackLoaded.erase(it);
        if (current) return fail("ALREADY_SHOWING", "Another full-screen ad is on screen");
        if (settings.end == "failed") return fail("VIDEO_PLAYER_ERROR", "The ad failed to show (sandbox setting)");
        Showing s;
        s.format = Format::Fallback;
        s.placement = placementId;
        s.listener = listener;
        // Starts the reward timer, without which Close could not report Completed.
        s.rewarded = true;
        Open(std::move(s));
        After(
            0, [listener, placementId] { listener->OnShowStart(placementId); }, listener);
    }

    // Has to be called before a listener is destroyed, because timers and `current` hold it as a
    // raw pointer. Waiting results are erased, those in the running batch are blocked through
    // forgottenNow, and an ad on screen stays there but reports to nobody.
    void FallbackForget(FallbackAdListener* listener) {
        std::erase_if(timers, [listener](const Timer& t) { return t.tag == listener; });
        forgottenNow.push_back(listener);
        if (current && current->listener == listener) current->listener = nullptr;
    }
};

// The core has to be owned by a shared_ptr: weak_from_this would otherwise give empty pointers,
// and ads and forms would find no core.
AdsSandbox::AdsSandbox() : core(std::make_shared<SandboxCore>()) { core->owner = this; }
AdsSandbox::~AdsSandbox() = default;

AdsSandbox& AdsSandbox::Get() {
    if (auto* s = Find()) return *s;
    Engine& engine = Engine::Get();
    GameObject* root = engine.Survivors().CreateRoot(kObjectName);
    auto* sandbox = root->AddComponent<AdsSandbox>();
    // Comes after AddComponent, because Build needs gameObject().
    sandbox->Build();
    return *sandbox;
}

PrimaryAdNetwork& AdsSandbox::primary() { return *core; }
FallbackAdNetwork& AdsSandbox::fallback() { return core->fallbackFace; }
const AdsSandboxSettings& AdsSandbox::settings() const { return core->settings; }

void AdsSandbox::Build() {
    SandboxCore& c = *core;
    c.LoadSettings();
    c.LoadAnswer();
    GameObject* root = gameObject();
    c.root = root;
    // CreateBannerView counts its positions from these dimensions, so the two have to change
    // together.
    root->transform.size = {1280, 720};
    c.banners = root->CreateChild("Banners");

    auto label = [](GameObject* parent, const char* name, Vec3 at, Vec2 size, std::string text, int fontSize) {
        GameObject* o = parent->CreateChild(name);
        o->transform.localPosition = at;
        o->transform.size = size;
        auto* t = o->AddComponent<Text>();
        t->text = std::move(text);
        t->fontSize = fontSize;
        t->color = {1, 1, 1, 1};
        return t;
    };
    // The operation is given by name and has to match one registered in Reflect.
    auto button = [&](GameObject* parent, const char* name, Vec3 at, std::string text, const char* operation) {
        GameObject* o = parent->CreateChild(name);
        o->transform.localPosition = at;
        o->transform.size = {260, 70};
        o->AddComponent<Image>()->color = {0.25f, 0.55f, 0.95f, 1};
        o->AddComponent<Button>()->AddListener(this, operation);
        label(o, "Label", {0, 0, 0}, {260, 70}, std::move(text), 28);
        return o;
    };

    c.overlay = root->CreateChild("Overlay");
    c.overlay->transform.size = {1280, 720};
    c.overlay->AddComponent<Image>()->color = {0.05f, 0.05f, 0.08f, 0.96f};
    c.overlayTitle = label(c.overlay, "Title", {0, 120, 0}, {1000, 80}, "Test ad", 48);
    c.overlayStatus = label(c.overlay, "Status", {0, 20, 0}, {1000, 60}, "", 30);
    // The helper makes buttons 260 wide, so this one is narrowed afterwards; its label keeps the
    // wider size.
    button(c.overlay, "Close", {560, 300, 0}, "Close", "CloseAd")->transform.size = {120, 70};
    c.overlay->SetActive(false);

    c.consentForm = root->CreateChild("ConsentForm");
    c.consentForm->transform.size = {900, 480};
    c.consentForm->AddComponent<Image>()->color = {0.12f, 0.14f, 0.18f, 1};
    label(c.consentForm, "Message", {0, 110, 0}, {820, 160},
          "This game asks for your consent to use your data for personalised ads.", 30);
    button(c.consentForm, "Consent", {-170, -130, 0}, "Consent", "Consent");
    button(c.consentForm, "DoNotConsent", {170, -130, 0}, "Do not consent", "DoNotConsent");
    // Hidden until ShowForm; AnswerForm hides it again.
    c.consentForm->SetActive(false);
}

bool AdsSandbox::Set(const std::string& key, const std::string& value, std::string& error) {
    // `ads fillBanner false` arrives as a boolean and `ads consent Required` as text. The change
    // stays in memory and is not written to the settings file.
    if (!ApplySetting(core->settings, key, ValueFromText(value), error)) return false;
    // A consent status set now takes effect now, whatever was answered before in this run.
    if (key == "consent") core->answeredThisRun = false;
    return true;
}

void AdsSandbox::AssumeConsentGivenBefore() { core->answeredThisRun = true; }

void AdsSandbox::CloseAd() { core->CloseByPlayer(); }
void AdsSandbox::Consent() { core->AnswerForm(true); }
void AdsSandbox::DoNotConsent() { core->AnswerForm(false); }

// An open ad holds the application paused. If this component stopped as well, the timers that earn
// the reward, close the ad and lift the pause would not run.
bool AdsSandbox::RunsWhileApplicationPaused() const { return true; }

void AdsSandbox::Update() {
    // Compared each frame because the status depends on several flags and settings. It comes
    // before Tick, so a change made by a timer shows in the field a frame later.
    if (const char* status = ToString(core->Status()); core->consentStatus != status) core->consentStatus = status;
    core->Tick();
}

void AdsSandbox::Reflect(Reflector& r) {
    r.Field("settings", core->settings);
    r.Field("consentStatus", core->consentStatus);
    r.Field("primaryInitialized", core->primaryInitialized);
    r.Field("fallbackInitialized", core->fallbackInitialized);
    r.Field("showing", core->showing);
    r.Field("fallbackLoaded", core->fallbackLoaded);
    r.Field("overlay", core->overlay);
    r.Field("consentForm", core->consentForm);
    // Build's buttons call these three by name, so renaming one here means changing it there.
    r.Operation("CloseAd", this, &AdsSandbox::CloseAd);
    r.Operation("Consent", this, &AdsSandbox::Consent);
    r.Operation("DoNotConsent", this, &AdsSandbox::DoNotConsent);
}

AdsSandbox* AdsSandbox::Find() {
    // Lets ExistingFallbackAds be called during shutdown, when the engine may already be gone.
    if (!Engine::Exists()) return nullptr;
    // A destroyed root is passed over, so Get makes a new sandbox instead of returning one that is
    // on its way out.
    for (const auto& r : Engine::Get().Survivors().Roots())
        if (!r->IsDestroyed() && r->name == kObjectName)
            if (auto* s = r->GetComponent<AdsSandbox>()) return s;
    return nullptr;
}

PrimaryAdNetwork& PrimaryAds() { return AdsSandbox::Get().primary(); }
FallbackAdNetwork* ExistingFallbackAds() {
    auto* s = AdsSandbox::Find();
    return s ? &s->fallback() : nullptr;
}
FallbackAdNetwork& FallbackAds() { return AdsSandbox::Get().fallback(); }
void AssumeConsentGivenBefore() { AdsSandbox::Get().AssumeConsentGivenBefore(); }

bool AdsSandboxCommand(const std::vector<std::string>& args, std::string& error) {
    if (args.size() != 2) return error = "ads takes KEY VALUE", false;
    return AdsSandbox::Get().Set(args[0], args[1], error);
}

}  // namespace sb::services
