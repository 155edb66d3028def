#pragma once
// FUZZ_CHECK(condition): an invariant a loader promises for any input. A broken one aborts,
// which libFuzzer (and the replay run) report as a crash with this message.

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                \
  do {                                                                                       \
    if (!(condition)) {                                                                      \
      std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                          \
    }                                                                                        \
  } while (false)
