#include "platform/device/Device.h"

#include <algorithm>
#include <cctype>

#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>

#include "platform/engine/Log.h"

extern char** environ;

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
    if (measured && now - measuredAt < std::chrono::duration<double>(kRefreshSeconds)) return *measured;
    measuredAt = now;
    // Any interface that is up and running, other than loopback, counts as a local network.
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return *(measured = NetworkReachability::NotReachable);
    bool up = false;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr) continue;
        const unsigned flags = a->ifa_flags;
        if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK)) up = true;
    }
    freeifaddrs(list);
    return *(measured = up ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable);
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
    if (!launchUrls) return true;
    // The address is one argument of the opener; nothing in it is read by a shell.
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        Log::Warning("Cannot start xdg-open for " + url);
        return false;
    }
    return true;
}

}  // namespace sb
