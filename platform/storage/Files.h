// Whole-file text I/O. Every write replaces the file atomically: a temporary file in the same
// folder is written, flushed and synced, renamed over the old one, and the folder is synced, so
// a crash at any moment leaves the old file or the new one, never a torn one.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sb::files {

bool Exists(const std::filesystem::path& path);
// Whether anything (a file, a folder) is under the name.
bool Taken(const std::filesystem::path& path);
// The whole file; nullopt when it is missing or cannot be read (the latter is logged).
std::optional<std::string> ReadText(const std::filesystem::path& path);
// The atomic replace described above; logs an error and returns false on failure.
bool WriteText(const std::filesystem::path& path, std::string_view text);
// Moves an unreadable file aside as NAME.unreadable-TIMESTAMP so that nothing overwrites it, and
// logs an error naming it and why. Returns the new path (empty when the move failed).
std::filesystem::path MoveAside(const std::filesystem::path& path, std::string_view why);
// Appends one line and syncs it (logs: a crash loses at most the line being written).
bool AppendLine(const std::filesystem::path& path, std::string_view line);
// The file's last byte; nullopt when it is missing, empty or cannot be read.
std::optional<char> LastByte(const std::filesystem::path& path);

}  // namespace sb::files
