/*
 * Finds crash reports by file name and hands them out newest first. Pending is the common base:
 * reading, deleting and pruning each list the folder afresh through it, so no list is kept that
 * could go stale. Text read back passes through Demangled, which rewrites only the mangled names
 * and copies the rest as it stands.
 */
#include "platform/crash_reports.h"

#include <cxxabi.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <memory>

#include "engine/storage/files.h"

namespace sr {
namespace {

// The unix time a report's name carries, or -1 for a file that is not a report.
long long StampOf(const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  if (!name.starts_with(CrashReports::kPrefix) || !name.ends_with(CrashReports::kSuffix)) return -1;
  const std::string_view digits = std::string_view(name).substr(
      CrashReports::kPrefix.size(),
      name.size() - CrashReports::kPrefix.size() - CrashReports::kSuffix.size());
  long long stamp = -1;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), stamp);
  // The number must fill the whole gap between prefix and suffix: "crash-12a.txt" and "crash-.txt"
  // both give -1.
  return error == std::errc() && end == digits.data() + digits.size() ? stamp : -1;
}

std::string Demangle(const std::string& symbol) {
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer, hence the deleter std::free.
  std::unique_ptr<char, decltype(&std::free)> readable(
      abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status), &std::free);
  return status == 0 && readable ? std::string(readable.get()) : symbol;
}

}  // namespace

std::vector<std::filesystem::path> CrashReports::Pending() const {
  std::vector<std::pair<long long, std::filesystem::path>> found;
  std::error_code ec;
  // With the error code, a folder that can't be opened yields an empty list instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder_, ec))
    if (const long long stamp = StampOf(entry.path()); stamp >= 0 && entry.is_regular_file(ec))
      found.emplace_back(stamp, entry.path());
  // Compares stamps as numbers, so 1000 counts as newer than 999, which sorting by name would get
  // wrong; equal stamps fall back to the path.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a > b; });
  std::vector<std::filesystem::path> out;
  for (auto& [stamp, path] : found) out.push_back(std::move(path));
  return out;
}

std::optional<std::string> CrashReports::ReadNewest() const {
  const std::vector<std::filesystem::path> pending = Pending();
  if (pending.empty()) return std::nullopt;
  std::optional<std::string> text = ReadFile(pending.front(), kMaxReportBytes);
  if (!text) return std::nullopt;
  return Demangled(*text);
}

bool CrashReports::DeleteAll() const {
  bool all = true;
  // DeleteFile stands left of && so that one failure doesn't stop the remaining deletions.
  for (const std::filesystem::path& report : Pending()) all = DeleteFile(report) && all;
  return all;
}

void CrashReports::Prune() const {
  const std::vector<std::filesystem::path> pending = Pending();
  // With seven reports and kKept at 5, the entries at 5 and 6 go, the two oldest.
  for (size_t i = kKept; i < pending.size(); ++i) DeleteFile(pending[i]);
}

std::string CrashReports::Demangled(std::string_view report) {
  std::string out;
  out.reserve(report.size());
  size_t at = 0;
  while (at < report.size()) {
    const size_t open = report.find("(_Z", at);
    if (open == std::string_view::npos) break;
    const size_t end = report.find_first_of("+)\n", open + 1);
    // No end of name on this line: copies through the "(" and searches on from there, so the loop
    // always advances.
    if (end == std::string_view::npos || report[end] == '\n') {
      out.append(report.substr(at, open + 1 - at));
      at = open + 1;
      continue;
    }
    out.append(report.substr(at, open + 1 - at));
    out += Demangle(std::string(report.substr(open + 1, end - open - 1)));
    // Resumes at the "+" or ")" itself, so it is kept: "game(_ZN2sr3FooEv+0x1c)" becomes
    // "game(sr::Foo()+0x1c)".
    at = end;
  }
  out.append(report.substr(std::min(at, report.size())));
  return out;
}

}  // namespace sr
