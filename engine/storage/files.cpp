/*
 * Reads, writes, deletes and tests files, given either a full path or a name inside a base folder.
 * The named forms go through ResolveInside(), which refuses names that lead out of the folder, and
 * then call the path forms. Reads accept regular files up to a size cap. Writes fill a temporary
 * file, sync it and rename it over the target, so a failed write leaves the old file in place
 * until the rename.
 */
#include "engine/storage/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "engine/core/log.h"
#include "engine/storage/persist.h"

namespace sr {
namespace {

std::string OsError(int error) {
  return std::strerror(error);
}

// Names can come from downloaded data: keep control bytes out of the log.
std::string Printable(std::string_view name) {
  // The cast matters where char is signed: UTF-8 bytes above 0x7F would be negative and count as
  // control bytes.
  std::string out(name);
  std::replace_if(
      out.begin(), out.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, '?');
  return out;
}

// Judges the text of the name alone and returns null when it is acceptable; links are left to
// ResolveInside(). Empty and "." parts are passed over, so "a//./b" is accepted, while "./" has no
// real part and is refused.
const char* RefusalReason(std::string_view name) {
  if (name.empty()) return "the name is empty";
  if (name.find('\0') != std::string_view::npos) return "the name holds a NUL byte";
  if (name.find('\\') != std::string_view::npos) return "the name holds a backslash";
  if (name.front() == '/') return "the name is absolute";
  bool hasPart = false;
  size_t start = 0;
  while (start <= name.size()) {
    // For the last part find() gives npos, which is cut to the name's length; start then lands one
    // past the length and ends the loop.
    size_t end = std::min(name.find('/', start), name.size());
    std::string_view part = name.substr(start, end - start);
    if (part == "..") return "the name climbs out with \"..\"";
    if (!part.empty() && part != ".") hasPart = true;
    start = end + 1;
  }
  return hasPart ? nullptr : "the name names no file";
}

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a plain file";
}

// Compares whole path elements rather than characters, so /data/app2 is not taken to be inside
// /data/app.
bool IsInside(const std::filesystem::path& base, const std::filesystem::path& candidate) {
  auto [baseEnd, candidateEnd] =
      std::mismatch(base.begin(), base.end(), candidate.begin(), candidate.end());
  // A trailing empty element means base ended with a separator: still a prefix.
  return baseEnd == base.end() || (std::next(baseEnd) == base.end() && baseEnd->empty());
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write() may take fewer bytes than offered, so the loop goes on with the rest.
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Opens a fresh temporary file next to the target; -1 with errno set on failure.
int CreateTemp(const std::filesystem::path& file, std::filesystem::path* temp) {
  // The process id keeps processes apart and the atomic counter keeps threads apart. The file is
  // made in the target's own folder because rename() cannot cross file systems.
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 16; ++attempt) {
    *temp = file.parent_path() / fmt::format(".{}.tmp-{}-{}", file.filename().string(), ::getpid(),
                                             counter.fetch_add(1));
    int fd = ::open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // A name already taken is tried again with the next counter value; any other error is returned
    // at once.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool SyncFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  // close() may overwrite errno, which the caller puts in its error line.
  int error = errno;
  ::close(fd);
  errno = error;
  return ok;
}

}  // namespace

std::optional<std::filesystem::path> ResolveInside(const std::filesystem::path& base,
                                                   std::string_view name) {
  const char* reason = RefusalReason(name);
  std::filesystem::path resolved;
  if (!reason) {
    resolved = (base / std::filesystem::path(std::string(name))).lexically_normal();
    // A link planted inside the folder must not lead writes elsewhere.
    std::error_code ec;
    // Links are followed on both sides, as the base may itself lie behind one. weakly_canonical
    // also accepts a target that does not exist yet. If out in the base links to /etc, "out/x"
    // resolves to /etc/x and is refused.
    std::filesystem::path realBase = std::filesystem::weakly_canonical(base, ec);
    std::filesystem::path realTarget = std::filesystem::weakly_canonical(resolved, ec);
    if (ec || !IsInside(realBase, realTarget)) reason = "the name leads outside the folder";
  }
  if (reason) {
    Log::Error("Files: refused the name \"{}\" in {}: {}", Printable(name), base.string(), reason);
    return std::nullopt;
  }
  return resolved;
}

std::optional<std::string> ReadFile(const std::filesystem::path& file, std::size_t maxBytes) {
  // Non-blocking, so that opening a FIFO does not wait for a writer; a regular file reads the
  // same either way.
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // A missing file is an ordinary outcome and is not logged.
    if (errno != ENOENT) Log::Error("Files: could not open {}: {}", file.string(), OsError(errno));
    return std::nullopt;
  }
  struct stat info {};
  // Asks about the open descriptor rather than the path, so the checks concern the very file that
  // is read, even if the path is replaced meanwhile.
  if (::fstat(fd, &info) != 0) {
    Log::Error("Files: could not read {}: {}", file.string(), OsError(errno));
    ::close(fd);
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode)) {
    Log::Error("Files: refused to read {}: it is {}, not a regular file", file.string(),
               KindOf(info.st_mode));
    ::close(fd);
    return std::nullopt;
  }
  if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
    Log::Error("Files: refused to read {}: it is {} bytes, more than the {} read from it",
               file.string(), info.st_size, maxBytes);
    ::close(fd);
    return std::nullopt;
  }
  std::string bytes;
  bytes.reserve(static_cast<size_t>(info.st_size));
  char buffer[16384];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      Log::Error("Files: could not read {}: {}", file.string(), OsError(errno));
      ::close(fd);
      return std::nullopt;
    }
    // A file that grows while it is read is held to the same cap.
    if (bytes.size() + static_cast<size_t>(n) > maxBytes) {
      Log::Error("Files: refused to read {}: it grew past the {} bytes read from it", file.string(),
                 maxBytes);
      ::close(fd);
      return std::nullopt;
    }
    bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  // An empty file gives an empty string, which differs from the nullopt of a failure.
  return bytes;
}

std::optional<std::string> ReadFile(const std::filesystem::path& base, std::string_view name,
                                    std::size_t maxBytes) {
  std::optional<std::filesystem::path> file = ResolveInside(base, name);
  return file ? ReadFile(*file, maxBytes) : std::nullopt;
}

bool WriteFileAtomic(const std::filesystem::path& file, std::string_view bytes) {
  std::filesystem::path temp;
  int fd = CreateTemp(file, &temp);
  if (fd < 0) {
    Log::Error("Files: could not write {}: creating a temporary file failed: {}", file.string(),
               OsError(errno));
    return false;
  }
  const char* step = nullptr;
  if (!WriteAll(fd, bytes))
    step = "writing";
  else if (::fsync(fd) != 0)
    step = "syncing";
  // Saved before close() and unlink() can change it; it has meaning when step is set.
  int error = errno;
  // The descriptor is closed in any case, but an earlier failure stays the one reported.
  if (::close(fd) != 0 && !step) {
    step = "closing";
    error = errno;
  }
  // Within one file system the rename is atomic: the path names either the old file or the
  // complete new one.
  if (!step && ::rename(temp.c_str(), file.c_str()) != 0) {
    step = "replacing the old file";
    error = errno;
  }
  if (step) {
    ::unlink(temp.c_str());
    Log::Error("Files: could not write {}: {} failed: {}", file.string(), step, OsError(error));
    return false;
  }
  // The rename is an entry in the folder, so the folder is synced too, or a power cut could undo
  // it. A bare file name has no parent path and means the current folder.
  std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
  if (!SyncFolder(folder)) {
    Log::Error("Files: wrote {} but syncing its folder failed: {}", file.string(), OsError(errno));
    // By now the new contents are in place; false says that they may not survive a crash.
    return false;
  }
  PersistWrites();
  return true;
}

bool WriteFileAtomic(const std::filesystem::path& base, std::string_view name,
                     std::string_view bytes) {
  std::optional<std::filesystem::path> file = ResolveInside(base, name);
  return file && WriteFileAtomic(*file, bytes);
}

bool DeleteFile(const std::filesystem::path& file) {
  // A file that is already gone counts as deleted. For a symbolic link, unlink() removes the link
  // and not its target.
  if (::unlink(file.c_str()) == 0 || errno == ENOENT) return true;
  Log::Error("Files: could not delete {}: {}", file.string(), OsError(errno));
  return false;
}

bool DeleteFile(const std::filesystem::path& base, std::string_view name) {
  std::optional<std::filesystem::path> file = ResolveInside(base, name);
  return file && DeleteFile(*file);
}

bool FileExists(const std::filesystem::path& file) {
  struct stat info {};
  // stat() follows links, so a link to a regular file counts. Folders give false, and so does any
  // error.
  return ::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool FileExists(const std::filesystem::path& base, std::string_view name) {
  std::optional<std::filesystem::path> file = ResolveInside(base, name);
  return file && FileExists(*file);
}

}  // namespace sr
