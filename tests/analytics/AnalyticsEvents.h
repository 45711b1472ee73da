// The events the local analytics service wrote in a test's data folder, without their time and
// session members, for comparison with the expected events.
#pragma once
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/Reflection.h"
#include "platform/engine/ReflectionJson.h"
#include "platform/services/LocalAnalyticsService.h"

namespace sb::test {

inline std::vector<Json> WrittenEvents(const std::filesystem::path& dataDir) {
    std::vector<Json> out;
    std::ifstream in(dataDir / LocalAnalyticsService::kEventsFile);
    for (std::string line; std::getline(in, line);) {
        Json j = Json::parse(line, nullptr, false);
        if (j.is_object()) {
            j.erase("time");
            j.erase("session");
        }
        out.push_back(std::move(j));
    }
    return out;
}

inline Json Event(const char* kind, const std::string& name, Json parameters = Json::object()) {
    return Json{{"kind", kind}, {"name", name}, {"parameters", std::move(parameters)}};
}

}  // namespace sb::test
