// The data folder in the browser: the same files under the same names, kept by the page
// (frontends/web/static/storage.js) in IndexedDB. Every call reaches the page's copy of the files
// at once, so reads see every write before them; the page commits all the changes of a frame in
// ONE IndexedDB transaction at the frame's end. A transaction lands whole or not at all, also
// when the tab is killed in it: the files a step changes together (and the save journal with
// them) land together, and a tab killed before the commit keeps the state before the frame.
// "Durable when it returns" thus means: durable at the end of the frame it returned in.
#pragma once
#include "platform/storage/StorageBackend.h"

namespace sb::web {

class WebStorage final : public StorageBackend {
public:
    std::string Describe(std::string_view name) const override;
    bool Prepare(std::string& error) override;
    Kind Stat(std::string_view name) const override;
    std::optional<std::string> Read(std::string_view name, std::string& error) const override;
    bool Replace(std::string_view name, std::string_view content, std::string& error) override;
    bool Append(std::string_view name, std::string_view content, std::string& error) override;
    bool Remove(std::string_view name, std::string& error) override;
    bool Rename(std::string_view from, std::string_view to, std::string& error) override;
    std::vector<std::string> List() const override;
};

}  // namespace sb::web
