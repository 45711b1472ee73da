// The device's questions to the browser: whether it is online, and opening a web address (in a
// new tab, by the page, which reads the addresses the game asked for after every frame).
#include "platform/device/DeviceHost.h"

extern "C" __attribute__((import_module("shutterbid"), import_name("online"))) int sb_js_online();

namespace sb::host {

NetworkReachability Reachability() {
    return sb_js_online() ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

// The page opens every address the game records (Device::openedUrls), whether or not launching
// is on, since a browser opens addresses only from the page.
bool OpenUrl(const std::string&) { return true; }

}  // namespace sb::host
