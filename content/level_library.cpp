#include "content/level_library.h"

#include <cassert>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/storage/files.h"

namespace sr {
namespace {

// One file as last checked: its bytes (none: it could not be read) and what they gave.
struct Checked {
  std::optional<std::string> bytes;
  std::optional<LevelDef> level;
};

// The file of level `index`, checked unless its bytes are the ones checked last time.
std::shared_ptr<const Checked> Check(const std::filesystem::path& assetsDir, int index) {
  assert(index >= 0 && index < LevelFile::kLevelCount && "level index out of range");
  // Process-wide: the files are the same for every scene of the run.
  static std::mutex mutex;
  static std::unordered_map<std::string, std::shared_ptr<const Checked>> checked;

  const std::filesystem::path file = assetsDir / LevelFile::FileName(index);
  std::optional<std::string> bytes = ReadFile(file, LevelFile::kMaxFileBytes);
  const std::lock_guard lock(mutex);
  std::shared_ptr<const Checked>& slot = checked[file.lexically_normal().string()];
  if (slot && slot->bytes == bytes) return slot;

  auto entry = std::make_shared<Checked>();
  const std::string origin = std::filesystem::path(LevelFile::FileName(index)).filename().string();
  if (bytes)
    entry->level = LevelFile::Parse(*bytes, origin, index);
  else
    Log::Error("{}: cannot read {}", origin, file.string());
  if (!entry->level)
    Log::Error("{}: level {} rejected; it cannot be played until the file is fixed", origin, index);
  entry->bytes = std::move(bytes);
  slot = std::move(entry);
  return slot;
}

}  // namespace

std::optional<LevelDef> LevelLibrary::Get(const std::filesystem::path& assetsDir, int index) {
  return Check(assetsDir, index)->level;
}

bool LevelLibrary::Damaged(const std::filesystem::path& assetsDir, int index) {
  return !Check(assetsDir, index)->level;
}

}  // namespace sr
