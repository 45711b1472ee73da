// What the game needs of its fallback ad network: initialisation with a game id, a test-mode
// flag and a listener, and loading and showing of placements, whose results reach the listener
// on the main thread inside a frame.
#pragma once
#include <string>

namespace sb::services {

enum class ShowCompletionState { Completed, Skipped, Unknown };
const char* ToString(ShowCompletionState s);

// The label analytics events carry for ads of this network.
inline constexpr const char* kFallbackProvider = "Fallback";

class FallbackAdListener {
public:
    virtual ~FallbackAdListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(const std::string& error, const std::string& message) = 0;
    virtual void OnAdLoaded(const std::string& placementId) = 0;
    virtual void OnFailedToLoad(const std::string& placementId, const std::string& error,
                                const std::string& message) = 0;
    virtual void OnShowStart(const std::string& placementId) = 0;
    virtual void OnShowClick(const std::string& placementId) = 0;
    virtual void OnShowComplete(const std::string& placementId, ShowCompletionState state) = 0;
    virtual void OnShowFailure(const std::string& placementId, const std::string& error,
                               const std::string& message) = 0;
};

class FallbackAdNetwork {
public:
    virtual ~FallbackAdNetwork() = default;
    virtual bool IsInitialized() const = 0;
    virtual bool IsSupported() const = 0;
    virtual void Initialize(const std::string& gameId, bool testMode, FallbackAdListener* listener) = 0;
    virtual void Load(const std::string& placementId, FallbackAdListener* listener) = 0;
    virtual void Show(const std::string& placementId, FallbackAdListener* listener) = 0;
    // Drops every pending result addressed to `listener` (called when it goes away).
    virtual void Forget(FallbackAdListener* listener) = 0;
};

}  // namespace sb::services
