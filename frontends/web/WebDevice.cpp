// The device's questions to the browser: whether it is online, and opening a web address (in a
// new tab, by the page, which reads the addresses the game asked for after every frame).
#include "platform/device/Device.h"
#include "platform/engine/Log.h"

extern "C" __attribute__((import_module("shutterbid"), import_name("online"))) int sb_js_online();

namespace sb {

NetworkReachability Device::internetReachability() const {
    if (forced) return *forced;
    return sb_js_online() ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

void Device::OpenURL(const std::string& url) {
    openedUrls.push_back(url);
    Log::Info("Open URL: " + url);
}

}  // namespace sb
