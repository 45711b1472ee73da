// The analytics service the game reports to: custom, progression, ad and purchase events, and the
// remote configuration operators use to change the game without a new build. Every call and every
// callback happens on the main thread; callbacks arrive inside a frame, from Poll.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sb {

enum class ProgressionStatus { Started = 0, Completed = 1, Failed = 2 };
enum class AdType { Interstitial = 0, Reward = 1, Banner = 2 };
const char* ToString(ProgressionStatus status);
const char* ToString(AdType type);

// Text keys to text values, in the order they are sent.
using EventParameters = std::vector<std::pair<std::string, std::string>>;

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;

    // Asks the service to initialise. Repeated requests while one is under way are ignored; a
    // request that cannot complete (no network) is dropped and may be made again.
    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;

    // Events are accepted whether or not the service has finished initialising.
    virtual void CustomEvent(std::string_view name, const EventParameters& parameters = {}) = 0;
    virtual void ProgressionEvent(ProgressionStatus status, std::string_view environment, std::string_view stage,
                                  std::optional<std::string_view> value = std::nullopt) = 0;
    virtual void AdEvent(AdType type, std::string_view location, std::string_view adId, std::string_view provider) = 0;
    virtual void PurchaseEvent(std::string_view store, std::string_view currency, float amount, std::string_view itemId,
                               std::string_view category) = 0;

    // Fetches the remote configuration; `completion` runs in a later frame once the fetched values
    // are the ones RemoteValue reads. A fetch that fails never runs its completion.
    virtual void UpdateRemoteConfig(std::function<void()> completion) = 0;
    // The fetched text under `key`, or `fallback` when nothing was fetched or the key is absent.
    virtual std::string RemoteValue(std::string_view key, std::string_view fallback) const = 0;

    // Delivers the callbacks that are due. The engine calls it once per frame.
    virtual void Poll() = 0;
};

}  // namespace sb
