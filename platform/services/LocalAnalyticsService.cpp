#include "platform/services/LocalAnalyticsService.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <random>

#include "platform/device/Device.h"
#include "platform/engine/JsonText.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/ReflectionJson.h"
#include "platform/storage/Files.h"

namespace sb {

namespace {
// Drawn from the machine, not from the game's seeded source: a seeded run must not repeat a
// session id, and the game's own draws must not shift because analytics exists.
std::string NewSessionId() {
    std::random_device device;
    std::string id;
    for (int i = 0; i < 4; ++i) id += fmt::format("{:08x}", static_cast<uint32_t>(device()));
    return id;
}

std::string UtcNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                       utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
}

// Whether the file exists and its last byte is not a line end (a line torn by a crash).
bool EndsInTornLine(const DataFolder& data) {
    const auto text = data.Read(LocalAnalyticsService::kEventsFile);
    return text && !text->empty() && text->back() != '\n';
}
}  // namespace

LocalAnalyticsService::LocalAnalyticsService(DataFolder& folder, const Device& dev, Clock realClock,
                                             LocalAnalyticsSettings s)
    : data(folder), device(dev), clock(std::move(realClock)), settings(s), session(NewSessionId()) {}

bool LocalAnalyticsService::Reachable() const {
    return device.internetReachability() != NetworkReachability::NotReachable;
}

void LocalAnalyticsService::Initialize() {
    if (initialized || initialising || !Reachable()) return;
    initialising = true;
    pending.push_back({clock() + settings.initialiseSeconds, true, {}});
}

void LocalAnalyticsService::UpdateRemoteConfig(std::function<void()> completion) {
    if (!initialized) {
        Log::Warning("Remote configuration requested before the analytics service was initialised");
        return;
    }
    if (!Reachable()) return;
    pending.push_back({clock() + settings.fetchSeconds, false, std::move(completion)});
}

void LocalAnalyticsService::Poll() {
    if (pending.empty()) return;
    const double now = clock();
    // Due entries leave the list before any callback runs, so a callback may make new requests;
    // those wait for a later frame.
    std::vector<Pending> due;
    auto split = std::stable_partition(pending.begin(), pending.end(), [now](const Pending& p) { return p.due > now; });
    std::move(split, pending.end(), std::back_inserter(due));
    pending.erase(split, pending.end());
    std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) { return a.due < b.due; });

    for (auto& p : due) {
        if (p.initialise) {
            initialising = false;
            // The network went away during the handshake: the request is dropped, a later one retries.
            if (!Reachable()) continue;
            initialized = true;
            Log::Info("Analytics service initialised (session " + session + ")");
        } else {
            if (!Reachable()) continue;
            LoadRemoteConfig();
            if (p.completion) p.completion();
        }
    }
}

void LocalAnalyticsService::LoadRemoteConfig() {
    remote.clear();
    if (data.Stat(kRemoteConfigFile) == StorageBackend::Kind::Missing) return;
    const auto text = data.Read(kRemoteConfigFile);  // logs its own error when unreadable
    if (!text) return;
    const Json json = ParseJson(*text);
    std::string problem;
    if (json.is_discarded()) {
        problem = "is not valid JSON";
    } else if (!json.is_object()) {
        problem = "is not a JSON object";
    } else {
        for (auto it = json.begin(); it != json.end() && problem.empty(); ++it)
            if (!it.value().is_string()) problem = "holds a value that is not text under \"" + it.key() + "\"";
    }
    if (!problem.empty()) {
        Log::Error("The remote configuration " + data.Describe(kRemoteConfigFile) + " " + problem +
                   "; every remote value keeps its default");
        return;
    }
    for (auto it = json.begin(); it != json.end(); ++it) remote[it.key()] = it.value().get<std::string>();
}

std::string LocalAnalyticsService::RemoteValue(std::string_view key, std::string_view fallback) const {
    auto it = remote.find(key);
    return it == remote.end() ? std::string(fallback) : it->second;
}

void LocalAnalyticsService::Write(std::string_view kind, std::string_view name, const EventParameters& parameters) {
    Json line = Json::object();
    line["kind"] = kind;
    line["name"] = name;
    Json params = Json::object();
    for (const auto& [key, value] : parameters) params[key] = value;
    line["parameters"] = std::move(params);
    line["time"] = UtcNow();
    line["session"] = session;
    // Texts that are not valid UTF-8 (a name built from a damaged file) are written with
    // replacement characters rather than failing the event.
    std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace);

    if (!tailChecked) {
        tailChecked = true;
        endTornLine = EndsInTornLine(data);
    }
    if (endTornLine) text.insert(text.begin(), '\n');
    text.push_back('\n');
    if (data.Append(kEventsFile, text)) endTornLine = false;
}

void LocalAnalyticsService::CustomEvent(std::string_view name, const EventParameters& parameters) {
    Write("custom", name, parameters);
}

void LocalAnalyticsService::ProgressionEvent(ProgressionStatus status, std::string_view environment,
                                             std::string_view stage, std::optional<std::string_view> value) {
    EventParameters p{{"environment", std::string(environment)}, {"stage", std::string(stage)}};
    if (value) p.emplace_back("value", std::string(*value));
    Write("progression", ToString(status), p);
}

void LocalAnalyticsService::AdEvent(AdType type, std::string_view location, std::string_view adId,
                                    std::string_view provider) {
    Write("ad", ToString(type),
          {{"location", std::string(location)}, {"adId", std::string(adId)}, {"provider", std::string(provider)}});
}

void LocalAnalyticsService::PurchaseEvent(std::string_view store, std::string_view currency, float amount,
                                          std::string_view itemId, std::string_view category) {
    // The amount as its shortest text, so 5.99 reads "5.99" and not the float's binary expansion.
    Write("purchase", itemId,
          {{"store", std::string(store)},
           {"currency", std::string(currency)},
           {"amount", fmt::format("{}", amount)},
           {"category", std::string(category)}});
}

}  // namespace sb
