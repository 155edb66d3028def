// Keeps OpenAL Soft off real sound cards and sound servers in these tests: no playback driver
// is named "none", so the default device never opens (the no-device path runs for real on
// every machine) and nothing waits on a server. The loopback device needs no driver. Set
// before main, ahead of OpenAL's one-time configuration.

#include <cstdlib>

namespace {

[[maybe_unused]] const bool kNoPlaybackDrivers = [] {
  setenv("ALSOFT_DRIVERS", "none", 1);
  return true;
}();

}  // namespace
