#include "platform/device/Device.h"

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
    return host::Reachability();
}

void Device::OpenURL(const std::string& url) {
    openedUrls.push_back(url);
    Log::Info("Open URL: " + url);
    if (!launchUrls) return;
    host::OpenUrl(url);
}

}  // namespace sb
