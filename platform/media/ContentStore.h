// Where a library gets its parsed content files when engines share them (a simulation runs an
// engine per thread, one after another, all on the same content): a file handed out is only read
// from then on. The library parses its own files when it has no store.
#pragma once
#include <filesystem>
#include <memory>

#include "platform/engine/Reflection.h"

namespace sb {

class ContentStore {
public:
    struct File {
        std::shared_ptr<const Json> json;  // null when the file is missing or not JSON
        bool missing = false;
    };
    virtual ~ContentStore() = default;
    // The file at `path`, parsed.
    virtual File Get(const std::filesystem::path& path) = 0;

    // Reads and parses one file.
    static File Parse(const std::filesystem::path& path);
};

}  // namespace sb
