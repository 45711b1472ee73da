// What the device asks of the system it runs on: DeviceHost.cpp on a desktop (its network
// interfaces, its web-address opener), frontends/web/WebDevice.cpp in the browser.
#pragma once
#include <string>

#include "platform/device/Device.h"

namespace sb::host {

NetworkReachability Reachability();
// Opens the address outside the game; false when that could not be started.
bool OpenUrl(const std::string& url);

}  // namespace sb::host
