// The ad networks this build talks to. In this build both are sandboxes (AdsSandbox) that
// behave like the real kind on the player's screen; game code reaches them only through the
// interfaces and these accessors.
#pragma once
#include <string>
#include <vector>

#include "platform/services/FallbackAdNetwork.h"
#include "platform/services/PrimaryAdNetwork.h"

namespace sb::services {

// The current engine's networks (made on first use, among the surviving objects).
PrimaryAdNetwork& PrimaryAds();
FallbackAdNetwork& FallbackAds();
// The fallback network if one was made; null otherwise (for use while shutting down).
FallbackAdNetwork* ExistingFallbackAds();

// For a run that starts where a returning player is: the consent form was answered before
// (consent given). Not stored.
void AssumeConsentGivenBefore();

// The console's `ads KEY VALUE`: changes a sandbox setting for the rest of the run.
bool AdsSandboxCommand(const std::vector<std::string>& args, std::string& error);

}  // namespace sb::services
