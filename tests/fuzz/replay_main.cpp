// Runs a fuzz target's entry point over files, outside libFuzzer, so that every seed and every
// input that once crashed a target is run again by the normal test suite (and under the
// sanitizers by the asan preset):
//   replay_<name> PATH...   files, or folders whose files are run in name order
// A folder that does not exist is skipped (a target may have no regressions yet). A crash
// fails the test by itself; the exit code is 1 only when no file was found at all.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

std::vector<std::filesystem::path> FilesOf(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_directory(path, ec)) {
    if (std::filesystem::is_regular_file(path, ec)) return {path};
    std::printf("replay: %s does not exist; skipped\n", path.string().c_str());
    return {};
  }
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(path, ec))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  int count = 0;
  for (int i = 1; i < argc; ++i) {
    for (const std::filesystem::path& file : FilesOf(argv[i])) {
      std::ifstream in(file, std::ios::binary);
      const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      std::printf("replay: %s (%zu bytes)\n", file.string().c_str(), bytes.size());
      std::fflush(stdout);  // name the input before a crash in it
      LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      ++count;
    }
  }
  std::printf("replay: %d inputs ran cleanly\n", count);
  return count > 0 ? 0 : 1;
}
