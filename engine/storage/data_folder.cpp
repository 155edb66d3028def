/*
 * Decides where the app keeps its persistent files and creates that folder. Resolve gathers the
 * environment and the password database, hands them to Choose, which only applies the order of
 * preference, and then does the disk work. An empty path stands for failure throughout.
 */
#include "engine/storage/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "engine/core/log.h"

namespace sr {
namespace {

// Unset and empty look the same to the caller. The view points into the environment, so it is for
// immediate use.
std::string_view Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string_view(value) : std::string_view();
}

// $HOME may be unset for services and some launchers; the password database still knows.
std::string_view HomeFromPasswd() {
  const passwd* entry = getpwuid(getuid());
  return entry && entry->pw_dir ? std::string_view(entry->pw_dir) : std::string_view();
}

// An empty value counts as not absolute, which lets unset variables fall through.
bool IsAbsolute(std::string_view dir) {
  return !dir.empty() && dir.front() == '/';
}

}  // namespace

std::filesystem::path DataFolder::Choose(const std::filesystem::path& overrideDir,
                                         std::string_view xdgDataHome, std::string_view home) {
  if (!overrideDir.empty()) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(overrideDir, ec);
    return (ec ? overrideDir : absolute).lexically_normal();
  }
  // The base directory rules treat a relative XDG value as invalid, so it must not win.
  if (IsAbsolute(xdgDataHome))
    return (std::filesystem::path(xdgDataHome) / kAppName).lexically_normal();
  if (IsAbsolute(home))
    return (std::filesystem::path(home) / ".local" / "share" / kAppName).lexically_normal();
  return {};
}

std::filesystem::path DataFolder::Resolve(const std::filesystem::path& overrideDir) {
  std::string_view home = Env("HOME");
  // A relative HOME is replaced as well, not just a missing one.
  if (!IsAbsolute(home)) home = HomeFromPasswd();
  std::filesystem::path dir = Choose(overrideDir, Env("XDG_DATA_HOME"), home);
  if (dir.empty()) {
    Log::Error("DataFolder: no data folder: XDG_DATA_HOME and HOME are unset or relative");
    return {};
  }
  std::error_code ec;
  // An existing folder is no error here, so later runs pass through.
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir)) {
    Log::Error("DataFolder: could not create the data folder {}: {}", dir.string(),
               ec ? ec.message() : std::string("a file of that name is in the way"));
    return {};
  }
  return dir;
}

}  // namespace sr
