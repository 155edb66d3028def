/*
 * Checks how network reachability is worked out from the Linux routing tables, and how it can be
 * forced. The parsing test passes table text straight to DefaultRouteInterfaces, so its results do
 * not depend on the machine, while the override test goes through IsReachable.
 */
#include "engine/net/reachability.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sr {
namespace {

// Column titles as in /proc/net/route; the IPv4 cases put this line before their routes.
const std::string kIpv4Header =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

TEST(Reachability, DefaultRouteInterfacesFromRouteTables) {
  struct Case {
    const char* name;
    std::string ipv4;
    std::string ipv6;
    std::vector<std::string> expected;
  };
  const std::string v4Default = "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
  const std::string v4Subnet = "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
  const std::string v6Zero(32, '0');
  // Builds one IPv6 route line in which only the destination, prefix length, flags and device
  // vary.
  auto v6 = [&](const std::string& dest, const char* prefix, const char* flags, const char* dev) {
    return dest + " " + prefix + " " + v6Zero + " 00 " + v6Zero + " 00000400 00000002 00000000 " +
           flags + "     " + dev + "\n";
  };
  // An interface counts only if it has a default route, with an all-zero destination, that is up,
  // not rejected and not on loopback. The flags are hexadecimal: 0003 passes, 0002 lacks the up
  // bit and 0201 is up but rejected. A line that is too short or has unreadable flags is skipped
  // without an error. Interfaces from both tables are merged, so eth0 in each is listed once.
  const Case cases[] = {
      {"ipv4 default via gateway", kIpv4Header + v4Subnet + v4Default, "", {"eth0"}},
      {"only a subnet route", kIpv4Header + v4Subnet, "", {}},
      {"default route not up",
       kIpv4Header + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\n",
       "",
       {}},
      {"default route rejected",
       kIpv4Header + "eth1\t00000000\t00000000\t0201\t0\t0\t0\t00000000\n",
       "",
       {}},
      {"loopback default ignored",
       kIpv4Header + "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\n",
       "",
       {}},
      {"malformed lines skipped",
       kIpv4Header + "eth0\t00000000\n" + "garbage\n" +
           "wlan0\t00000000\t0\tzz\t0\t0\t0\t00000000\n",
       "",
       {}},
      {"ipv6 default, lo unreachable ignored",
       "",
       v6(v6Zero, "00", "00000003", "wlan0") + v6(v6Zero, "00", "00200200", "lo") +
           v6("fe800000000000000000000000000000", "40", "00000001", "eth0"),
       {"wlan0"}},
      {"both tables, sorted without duplicates",
       kIpv4Header + v4Default,
       v6(v6Zero, "00", "00000003", "eth0") + v6(v6Zero, "00", "00000001", "usb0"),
       {"eth0", "usb0"}},
      {"empty tables", "", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Reachability::DefaultRouteInterfaces(c.ipv4, c.ipv6), c.expected);
  }
}

TEST(Reachability, OverrideWinsUntilCleared) {
  Reachability::SetOverride(false);
  EXPECT_FALSE(Reachability::IsReachable());
  Reachability::SetOverride(true);
  EXPECT_TRUE(Reachability::IsReachable());
  // The override is static and outlives the test, so it has to be cleared or later callers in the
  // process would still get the forced answer.
  Reachability::SetOverride(std::nullopt);
  // The real answer depends on the machine; it must only be stable.
  EXPECT_EQ(Reachability::IsReachable(), Reachability::IsReachable());
}

}  // namespace
}  // namespace sr
