/*
 * Answers whether a network request is worth trying. A forced value in one process-wide atomic
 * wins; without it the platform's check decides. On Linux that check hands the kernel's route
 * tables back to the parser here, which splits each line into fields, keeps the usable default
 * routes and returns their interface names.
 */
#include "engine/net/reachability.h"

#include "engine/net/reachability_system.h"

#include <algorithm>
#include <atomic>
#include <charconv>

namespace sr {
namespace {

// -1 no override, 0 unreachable, 1 reachable.
std::atomic<int> g_override{-1};

constexpr unsigned kRouteUp = 0x0001;      // RTF_UP
constexpr unsigned kRouteReject = 0x0200;  // RTF_REJECT: "unreachable" placeholder routes

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

// The whole field must be a hex number: "0003" gives 3, while an empty, overflowing or partly
// parsed field gives nullopt, which UsableRoute() refuses.
std::optional<unsigned> Hex(std::string_view text) {
  unsigned value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool AllZeros(std::string_view text) {
  return !text.empty() && text.find_first_not_of('0') == std::string_view::npos;
}

bool UsableRoute(std::string_view iface, std::optional<unsigned> flags) {
  return flags && (*flags & kRouteUp) && !(*flags & kRouteReject) && iface != "lo";
}

template <class PerLine>
void ForEachLine(std::string_view text, PerLine perLine) {
  while (!text.empty()) {
    size_t end = text.find('\n');
    perLine(text.substr(0, end));
    // The last line may lack a newline; going on would compute npos + 1, which wraps to 0, and
    // repeat that line forever.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

}  // namespace

std::vector<std::string> Reachability::DefaultRouteInterfaces(std::string_view ipv4Routes,
                                                              std::string_view ipv6Routes) {
  std::vector<std::string> names;
  // Iface Destination Gateway Flags RefCnt Use Metric Mask ...; the first line is a header.
  ForEachLine(ipv4Routes, [&](std::string_view line) {
    auto f = Fields(line);
    if (f.size() < 8 || !AllZeros(f[1]) || !AllZeros(f[7])) return;
    if (UsableRoute(f[0], Hex(f[3]))) names.emplace_back(f[0]);
  });
  // Destination Prefix Source SourcePrefix NextHop Metric RefCnt Use Flags Iface; no header.
  ForEachLine(ipv6Routes, [&](std::string_view line) {
    auto f = Fields(line);
    if (f.size() < 10 || f[0].size() != 32 || !AllZeros(f[0]) || !AllZeros(f[1])) return;
    if (UsableRoute(f[9], Hex(f[8]))) names.emplace_back(f[9]);
  });
  // unique() drops only adjacent repeats, and SystemReachable() runs a binary search on the
  // result, so both need this order.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

bool Reachability::IsReachable() {
  if (int forced = g_override.load(); forced >= 0) return forced == 1;
  return SystemReachable();
}

void Reachability::SetOverride(std::optional<bool> value) {
  g_override.store(value ? int(*value) : -1);
}

}  // namespace sr
