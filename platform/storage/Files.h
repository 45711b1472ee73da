// Whole-file text I/O by path, for files outside the data folder (content) and for tools. Every
// write replaces the file atomically as DiskStorage does. The game's saved files go through
// DataFolder instead, which adds transactions and failure reporting.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sb::files {

bool Exists(const std::filesystem::path& path);
// The whole file; nullopt when it is missing or cannot be read (the latter is logged).
std::optional<std::string> ReadText(const std::filesystem::path& path);
// An atomic replace (the folders made first); logs an error and returns false on failure.
bool WriteText(const std::filesystem::path& path, std::string_view text);

}  // namespace sb::files
