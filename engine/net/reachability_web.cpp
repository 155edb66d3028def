#include <emscripten/emscripten.h>

#include "engine/net/reachability_system.h"

namespace sr {
namespace {

// The page sees no interfaces or routes; the browser says whether it has a network at all.
EM_JS(int, BrowserOnline, (), { return navigator.onLine ? 1 : 0; });

}  // namespace

bool SystemReachable() {
  return BrowserOnline() != 0;
}

}  // namespace sr
