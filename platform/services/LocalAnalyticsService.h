// The analytics service a build ships with: events go, one JSON line each, to "analytics-events.jsonl"
// in the data folder; the remote configuration is read from "remote-config.json" there. Initialising
// and fetching take a short real time and need the network, as an outside service's would.
//
// analytics-events.jsonl: one object per line, members in this order:
//   "kind"        "custom", "progression", "ad" or "purchase"
//   "name"        custom: the event name; progression: "Started", "Completed" or "Failed";
//                 ad: "Interstitial", "Reward" or "Banner"; purchase: the item id
//   "parameters"  text values in the order sent (progression: environment, stage[, value];
//                 ad: location, adId, provider; purchase: store, currency, amount, category)
//   "time"        UTC, ISO 8601 with milliseconds
//   "session"     an id drawn once per run of the game
// Each line is appended and synced on its own, so a crash loses at most the line being written;
// a torn last line left by a crash is ended before the next run appends.
//
// remote-config.json: one object whose values are all text, e.g. {"interstitialDisplay": "false"}.
// A file that cannot be read or parsed, or holds a value that is not text, counts as an empty
// configuration (one error is logged); it is only ever read, never written.
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/services/AnalyticsService.h"
#include "platform/storage/DataFolder.h"

namespace sb {

class Device;

struct LocalAnalyticsSettings {
    double initialiseSeconds = 0.5;  // real time from a request to the service being ready
    double fetchSeconds = 1.0;       // real time from a remote configuration request to its completion
};

class LocalAnalyticsService final : public AnalyticsService {
public:
    static constexpr const char* kEventsFile = "analytics-events.jsonl";
    static constexpr const char* kRemoteConfigFile = "remote-config.json";
    // Real seconds, as the engine counts them.
    using Clock = std::function<double()>;

    LocalAnalyticsService(DataFolder& data, const Device& device, Clock realClock,
                          LocalAnalyticsSettings settings = {});

    void Initialize() override;
    bool IsInitialized() const override { return initialized; }
    void CustomEvent(std::string_view name, const EventParameters& parameters = {}) override;
    void ProgressionEvent(ProgressionStatus status, std::string_view environment, std::string_view stage,
                          std::optional<std::string_view> value = std::nullopt) override;
    void AdEvent(AdType type, std::string_view location, std::string_view adId, std::string_view provider) override;
    void PurchaseEvent(std::string_view store, std::string_view currency, float amount, std::string_view itemId,
                       std::string_view category) override;
    void UpdateRemoteConfig(std::function<void()> completion) override;
    std::string RemoteValue(std::string_view key, std::string_view fallback) const override;
    void Poll() override;

    const std::string& SessionId() const { return session; }

private:
    struct Pending {
        double due;
        bool initialise;  // otherwise a remote configuration fetch
        std::function<void()> completion;
    };
    bool Reachable() const;
    void Write(std::string_view kind, std::string_view name, const EventParameters& parameters);
    void LoadRemoteConfig();

    DataFolder& data;
    const Device& device;
    Clock clock;
    LocalAnalyticsSettings settings;
    std::string session;
    bool initialized = false;
    bool initialising = false;
    bool tailChecked = false;
    bool endTornLine = false;
    std::vector<Pending> pending;
    std::map<std::string, std::string, std::less<>> remote;
};

}  // namespace sb
