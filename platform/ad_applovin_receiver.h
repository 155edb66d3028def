#pragma once
// What an object that receives AppLovin's events implements: the network delivers its text
// messages to a component of the object registered by name (AppLovin::SetEventReceiver).

#include <string>

namespace sr {

class AppLovinEventReceiver {
 public:
  virtual ~AppLovinEventReceiver() = default;
  /// One event text ("LOADEDINTER", "REWARDAPPROVEDINFO|10|coins", ...), on the main thread.
  virtual void onAppLovinEventReceived(const std::string& ev) = 0;
};

}  // namespace sr
