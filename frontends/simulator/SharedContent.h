// The content of a simulation: each file parsed once, on first use by any thread, and shared by
// every engine of every thread after that.
#pragma once
#include <map>
#include <mutex>

#include "platform/media/ContentStore.h"

namespace sb::sim {

class SharedContent final : public ContentStore {
public:
    File Get(const std::filesystem::path& path) override;

private:
    std::mutex lock;
    std::map<std::filesystem::path, File> files;
};

}  // namespace sb::sim
