#pragma once
// A scratch folder for a test: fresh under the system temporary folder, removed with its
// content at the end.

#include <filesystem>
#include <string_view>

namespace sr::test {

class TempDir {
 public:
  /// `name` tells the folders of different suites apart ("skyramp-<name>-XXXXXX"). The path
  /// is empty (and the case has failed) when no folder could be made.
  explicit TempDir(std::string_view name = "test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace sr::test
