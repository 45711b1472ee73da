// ECONOMY.md, written from a simulation's report: the auctions as the game holds them, each
// style's results, the money curve against its band and the economy's targets.
#pragma once
#include <string>

#include "platform/engine/Reflection.h"

namespace sb::sim {

// The Markdown of the report; `command` is the command line that made the report.
std::string EconomyMarkdown(const Json& report, const std::string& command);

}  // namespace sb::sim
