#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <cstring>

#include "engine/storage/data_folder_lock.h"

namespace sr {
namespace {

// The holder's process id as it wrote it; empty when unreadable.
std::string Holder(int fd) {
  char text[32] = {};
  const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return {};
  std::string pid(text, size_t(n));
  while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
  return pid.find_first_not_of("0123456789") == std::string::npos ? pid : std::string();
}

}  // namespace

std::unique_ptr<DataFolderLock> DataFolderLock::Acquire(const std::filesystem::path& folder,
                                                        std::string* why) {
  const std::filesystem::path file = folder / kFileName;
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    *why = fmt::format("cannot make the lock file {}: {}", file.string(), std::strerror(errno));
    return nullptr;
  }
  // flock, not fcntl locks: those are per process, not per open file, and any close of the
  // file anywhere in the process (a library reading it) would drop them.
  int rc;
  while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (rc != 0) {
    const int error = errno;
    if (error == EWOULDBLOCK) {
      const std::string pid = Holder(fd);
      *why = pid.empty() ? fmt::format("another Skyramp is already using {}", folder.string())
                         : fmt::format("another Skyramp (process {}) is already using {}", pid,
                                       folder.string());
    } else {
      *why = fmt::format("cannot lock {}: {}", file.string(), std::strerror(error));
    }
    ::close(fd);
    return nullptr;
  }
  const std::string pid = fmt::format("{}\n", ::getpid());
  // Only for the message a second instance shows: failing to write it changes nothing else.
  const bool noted =
      ::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) == ssize_t(pid.size());
  (void)noted;
  return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

DataFolderLock::~DataFolderLock() {
  // Closing the last descriptor releases the lock.
  ::close(handle_);
}

}  // namespace sr
