/*
 * Makes a scratch folder on construction and deletes it on destruction; an empty path means none
 * was made.
 */
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <system_error>

namespace sr::test {

TempDir::TempDir(std::string_view name) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / ("skyramp-" + std::string(name) + "-XXXXXX"))
          .string();
  // mkdtemp overwrites the six X's in place, so pattern then holds the real path.
  if (mkdtemp(pattern.data()))
    path_ = pattern;
  else
    ADD_FAILURE() << "no scratch folder under " << std::filesystem::temp_directory_path();
}

TempDir::~TempDir() {
  if (path_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace sr::test
