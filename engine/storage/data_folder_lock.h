#pragma once
// One running game per data folder. Two instances on one folder would each keep their own
// idea of what is on screen and undo each other's progress, so the second one is refused
// while the first runs. The lock belongs to the process: when it ends, however it ends (a
// kill, a crash), the lock is gone with it and the next start takes it.

#include <filesystem>
#include <memory>
#include <string>

namespace sr {

class DataFolderLock {
 public:
  /// Name of the lock file inside the folder; it holds the owner's process id as text.
  static constexpr const char* kFileName = "skyramp.lock";

  /// Takes the folder's lock (the folder must exist). Null when another process holds it or
  /// the lock file cannot be made; `why` then says which, naming the folder and, when known,
  /// the process that holds it.
  static std::unique_ptr<DataFolderLock> Acquire(const std::filesystem::path& folder,
                                                 std::string* why);

  /// Releases the lock.
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

 private:
  explicit DataFolderLock(int handle) : handle_(handle) {}
  int handle_;
};

}  // namespace sr
