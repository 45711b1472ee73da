/*
 * Answers reachability from a forced value or a briefly kept host reading, and checks an address's
 * scheme before handing the address to the host's opener.
 */
#include "platform/device/Device.h"

#include <algorithm>
#include <cctype>

#include "platform/device/DeviceHost.h"
#include "platform/engine/Log.h"

namespace sb {

const char* ToString(NetworkReachability r) {
    switch (r) {
        case NetworkReachability::NotReachable:
            return "NotReachable";
        case NetworkReachability::ReachableViaCarrierDataNetwork:
            return "ReachableViaCarrierDataNetwork";
        case NetworkReachability::ReachableViaLocalAreaNetwork:
            return "ReachableViaLocalAreaNetwork";
    }
    return "NotReachable";
}

NetworkReachability Device::internetReachability() const {
    if (forced) return *forced;
    const auto now = std::chrono::steady_clock::now();
    // The first call has no reading yet and always measures. A reading taken at 10.0 s then serves
    // calls until just before 12.0 s.
    if (measured && now - measuredAt < std::chrono::duration<double>(kRefreshSeconds)) return *measured;
    measuredAt = now;
    return *(measured = host::Reachability());
}

bool Device::OpenURL(const std::string& url) {
    openedUrls.push_back(url);
    Log::Info("Open URL: " + url);
    const auto colon = url.find(':');
    std::string scheme = colon == std::string::npos ? std::string() : url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (std::find(openableSchemes.begin(), openableSchemes.end(), scheme) == openableSchemes.end()) {
        Log::Warning("Nothing on this device opens " + url);
        return false;
    }
    // With launching off, an address that passed the scheme check still counts as opened.
    if (!launchUrls) return true;
    return host::OpenUrl(url);
}

}  // namespace sb
