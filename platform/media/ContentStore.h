// Content files parsed once for many engines at a time (a simulation runs one engine per thread,
// one after another): each file is read and parsed on first use and then only read, by any
// thread, for the life of the store.
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "platform/engine/Reflection.h"

namespace sb {

class ContentStore {
public:
    struct File {
        std::shared_ptr<const Json> json;  // null when the file is missing or not JSON
        bool missing = false;
    };
    // The file at `path`, parsed (once; later calls share it).
    File Get(const std::filesystem::path& path);

    // Reads and parses one file without a store.
    static File Parse(const std::filesystem::path& path);

private:
    std::mutex lock;
    std::map<std::filesystem::path, File> files;
};

}  // namespace sb
