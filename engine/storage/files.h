#pragma once
// Whole-file helpers for the app's data folder. Writes replace files atomically, so a reader
// (or the next run after a crash or power cut) sees either the old content or the new one.
// Failures give an empty result or false plus an error line naming the file and the OS error.
// The overloads taking (base, name) resolve name with ResolveInside and refuse escapes.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sr {

/// base/name when name is a plain relative name that stays inside base: refuses (error line,
/// nullopt) an empty name, NUL, a backslash, an absolute name, any ".." part, and a name that
/// reaches outside base through a symbolic link.
std::optional<std::filesystem::path> ResolveInside(const std::filesystem::path& base,
                                                   std::string_view name);

/// Largest file ReadFile reads when the caller names no cap of its own, in bytes.
inline constexpr std::size_t kMaxReadBytes = std::size_t{16} << 20;

/// The bytes of a regular file (or a link to one) of at most maxBytes; nullopt when it cannot
/// be read: silently when it does not exist, else with an error line naming the file and why.
/// Anything else (a FIFO, a device such as /dev/zero, a folder) is refused without reading or
/// waiting on it, and so is a file larger than maxBytes.
std::optional<std::string> ReadFile(const std::filesystem::path& file,
                                    std::size_t maxBytes = kMaxReadBytes);
/// ReadFile of base/name; nullopt for a refused name.
std::optional<std::string> ReadFile(const std::filesystem::path& base, std::string_view name,
                                    std::size_t maxBytes = kMaxReadBytes);

/// Replaces the file with bytes: writes a temporary file in the same folder, syncs it, renames
/// it over the target and syncs the folder. The folder must exist. On false the old file is
/// untouched, except when only the final folder sync failed (new content in place, maybe not
/// yet durable); the error line says which.
bool WriteFileAtomic(const std::filesystem::path& file, std::string_view bytes);
/// WriteFileAtomic of base/name; false for a refused name.
bool WriteFileAtomic(const std::filesystem::path& base, std::string_view name,
                     std::string_view bytes);

/// Removes the file; true when it is gone afterwards (also when it never existed).
bool DeleteFile(const std::filesystem::path& file);
/// DeleteFile of base/name; false for a refused name.
bool DeleteFile(const std::filesystem::path& base, std::string_view name);

/// True when a regular file (or a link to one) is at this path.
bool FileExists(const std::filesystem::path& file);
/// FileExists of base/name; false for a refused name.
bool FileExists(const std::filesystem::path& base, std::string_view name);

}  // namespace sr
