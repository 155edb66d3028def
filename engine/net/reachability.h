#pragma once
// The platform's cheap network check: is any non-loopback interface up and does a default
// route lead through it. It says nothing about whether a server answers; it only spares the
// game requests that cannot work.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sr {

class Reachability {
 public:
  /// True when a non-loopback interface is up and running and carries a default route (IPv4 or
  /// IPv6); in the browser, when the browser says it is online. Reads a few kernel tables: call
  /// it on a state change or a timer, not every frame. Thread-safe.
  static bool IsReachable();

  /// Forces IsReachable() to `value` (tests, offline runs); nullopt returns to the real check.
  /// Process-wide, thread-safe.
  static void SetOverride(std::optional<bool> value);

  /// Interfaces with an active default route, from the text of /proc/net/route and
  /// /proc/net/ipv6_route (either may be empty). Rejected routes and "lo" are left out;
  /// malformed lines are skipped. Sorted, without duplicates.
  static std::vector<std::string> DefaultRouteInterfaces(std::string_view ipv4Routes,
                                                         std::string_view ipv6Routes);
};

}  // namespace sr
