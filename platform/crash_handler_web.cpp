// The browser's crash handler: a page has no signals to catch and no data folder a report
// could be read back from on the next visit, so Install says crashes are not reported there
// (the browser's own console keeps what a crash prints).

#include "platform/crash_handler.h"

namespace sr::crash {

bool Install(const HandlerSetup&) {
  return false;
}

void Uninstall() {}

void SetContext(std::string_view) {}

}  // namespace sr::crash
