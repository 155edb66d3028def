#pragma once
// An address opener that only records the addresses it is asked to open.

#include <string>
#include <vector>

#include "platform/url_opener.h"

namespace sr::test {

class RecordingUrlOpener : public UrlOpener {
 public:
  void Open(const std::string& url) override { opened.push_back(url); }
  std::vector<std::string> opened;
};

}  // namespace sr::test
