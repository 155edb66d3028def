// Fuzz target: the settings loaders of the game read the same bytes (the cross-promotion,
// menu and ad settings, the menu content and the remote settings document, which comes from
// the network; the vehicle catalogue has a target of its own). Whatever the bytes, each must
// return values inside the ranges its header promises.

#include <cstdint>
#include <string_view>

#include "content/menu_content.h"
#include "crosspromo/cross_promo_settings.h"
#include "engine/core/log.h"
#include "menus/menu_settings.h"
#include "platform/ad_settings.h"
#include "platform/remote_settings.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

bool IsWebAddress(std::string_view a) {
  return a.starts_with("http://") || a.starts_with("https://");
}

bool Within(float v, float lo, float hi) {
  return v >= lo && v <= hi;  // false for NaN
}

void CheckAds(const sr::AdSettings& s) {
  FUZZ_CHECK(s.bannerPosition >= 0 && s.bannerPosition <= 6);
  FUZZ_CHECK(s.bannerSize >= 0 && s.bannerSize <= 4);
  for (const sr::AdNetworkSettings* n : {&s.chartboost, &s.adMob, &s.appLovin, &s.videoAds}) {
    FUZZ_CHECK(Within(n->fillRate, 0.0f, 1.0f));
    FUZZ_CHECK(Within(n->loadSeconds, 0.0f, 3600.0f));
    FUZZ_CHECK(Within(n->videoSeconds, 0.0f, 3600.0f));
    FUZZ_CHECK(n->rewardAmount >= 0 && !n->rewardCurrency.empty());
  }
  FUZZ_CHECK(IsWebAddress(s.internetCheckAddress));
  FUZZ_CHECK(Within(s.internetCheckTimeoutSeconds, 0.1f, 120.0f));
  FUZZ_CHECK(Within(s.remoteSettingsTimeoutSeconds, 0.1f, 120.0f));
  FUZZ_CHECK(!s.remoteSettingsAddress.empty());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sr::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const sr::CrossPromoSettings promo = sr::CrossPromoSettings::Parse(text, "crosspromo.json");
  FUZZ_CHECK(IsWebAddress(promo.configFileUrl) && IsWebAddress(promo.storeUrl));
  FUZZ_CHECK(!promo.applicationId.empty());

  const sr::MenuSettings menu = sr::MenuSettings::Parse(text, "menu.json");
  FUZZ_CHECK(menu.RateAddress().starts_with(menu.storeAppAddress));
  FUZZ_CHECK(menu.DeveloperAddress().starts_with(menu.developerPage));

  CheckAds(sr::AdSettings::Parse(text, "ads.json"));

  const sr::MenuContent content = sr::MenuContent::Parse(text, "menu_content.json");
  for (const auto& a : content.achievements) FUZZ_CHECK(a.reward >= 0);

  sr::RemoteSettings remote(sr::RemoteSettings::Options{});
  remote.SetDocument(text, "remote_settings.json");
  for (const char* key : {"AdPriority0", "AdPriority1", "AdPriority2", "AdPriority3", "AdPriority4",
                          "CB_promotion"}) {
    (void)remote.GetInt(key, -1);
    (void)remote.GetBool(key, false);
  }
  return 0;
}
