/*
 * Looks a path up and, on a miss, parses it under the lock, so racing threads never parse it
 * twice.
 */
#include "frontends/simulator/SharedContent.h"

namespace sb::sim {

ContentStore::File SharedContent::Get(const std::filesystem::path& path) {
    std::lock_guard<std::mutex> hold(lock);
    auto it = files.find(path);
    if (it == files.end()) it = files.emplace(path, Parse(path)).first;
    return it->second;
}

}  // namespace sb::sim
