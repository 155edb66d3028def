#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/net/reachability.h"
#include "engine/net/reachability_system.h"

namespace sr {
namespace {

std::string ReadFile(const char* path) {
  std::ifstream in(path);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

bool SystemReachable() {
  const std::string ipv4 = ReadFile("/proc/net/route");
  const std::string ipv6 = ReadFile("/proc/net/ipv6_route");
  // Without route tables (not Linux, or a locked-down /proc) an interface that is up is the
  // best we can say.
  const bool haveRoutes = !ipv4.empty() || !ipv6.empty();
  const std::vector<std::string> routed = Reachability::DefaultRouteInterfaces(ipv4, ipv6);
  if (haveRoutes && routed.empty()) return false;

  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool reachable = false;
  for (ifaddrs* a = list; a && !reachable; a = a->ifa_next) {
    const unsigned flags = a->ifa_flags;
    if ((flags & IFF_LOOPBACK) || !(flags & IFF_UP) || !(flags & IFF_RUNNING)) continue;
    reachable = !haveRoutes || std::binary_search(routed.begin(), routed.end(), a->ifa_name);
  }
  freeifaddrs(list);
  return reachable;
}

}  // namespace sr
