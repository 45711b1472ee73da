// The device the game runs on: network reachability, opening a web address, quitting,
// vibration, the screen's sleep time-out and the multi-touch switch. Front ends read the
// requests (quit, addresses opened) and carry them out.
#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sb {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };
const char* ToString(NetworkReachability r);

class Device {
public:
    // The machine's own state unless a value was set (the console's `net`). The machine's state is
    // read from its interface list at most once per kRefreshSeconds of wall-clock time: the game
    // asks many times a second, and a faster-than-real-time run asks thousands of times.
    NetworkReachability internetReachability() const;
    static constexpr double kRefreshSeconds = 2.0;
    void SetReachability(std::optional<NetworkReachability> value) { forced = value; }

    // Opens a web address with the desktop's opener, started with an argument list (never a
    // shell). With launching off (headless), the address is only recorded. Every request is
    // recorded; false when this device has nothing that opens the address's scheme (a store's
    // own scheme on the desktop) or the opener cannot be started.
    bool OpenURL(const std::string& url);
    std::vector<std::string> openedUrls;
    bool launchUrls = false;
    // The schemes this device opens (lower case).
    std::vector<std::string> openableSchemes{"http", "https"};

    void Quit() { quitRequested = true; }
    bool quitRequested = false;

    void Vibrate() { ++vibrations; }
    int vibrations = 0;

    int32_t sleepTimeout = -1;  // -1: never sleep
    bool multiTouchEnabled = true;

private:
    std::optional<NetworkReachability> forced;
    mutable std::optional<NetworkReachability> measured;
    mutable std::chrono::steady_clock::time_point measuredAt;
};

}  // namespace sb
