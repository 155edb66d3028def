#pragma once
// Opening an address in the platform's browser or store app (store pages, the studio's page,
// the privacy policy). Provided as an engine service: `engine.Provide<UrlOpener>(&opener)`;
// the game uses SystemUrlOpener, tests a recording one of their own.

#include <string>
#include <string_view>

namespace sr {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;

  /// Hands `url` to the platform. Returns at once; what the platform does with it is its own
  /// business. Callers escape every value they put into the address (EscapeQueryValue).
  virtual void Open(const std::string& url) = 0;

  /// True for an address worth handing over: an http, https, market or mailto scheme followed
  /// by at least one byte, and no control bytes, spaces or non-ASCII bytes anywhere (so a value
  /// from data cannot smuggle in a second argument, a line break or a local file).
  static bool IsOpenable(std::string_view url);
};

}  // namespace sr
