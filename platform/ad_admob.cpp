/*
 * Keeps the start-up state on the installed AdServices rather than in statics, so it belongs to
 * that service and the calls here also work when none is installed. The two lookups turn banner
 * formats and positions into the size and anchor from which AdMobBannerView builds its overlay.
 */
#include "platform/ad_admob.h"

#include "platform/ad_services.h"

namespace sr {

void AdMob::Initialize(std::string_view appId) {
  AdServices* services = AdServices::Current();
  // Without a service nothing is recorded, so the call can be repeated once one is installed.
  if (!services || services->AdMob().initialized) return;
  services->AdMob().initialized = true;
  services->AdMob().appId = std::string(appId);
}

bool AdMob::IsInitialized() {
  AdServices* services = AdServices::Current();
  return services && services->AdMob().initialized;
}

std::string_view AdMob::AppId() {
  AdServices* services = AdServices::Current();
  return services ? std::string_view(services->AdMob().appId) : std::string_view();
}

Vec2 AdMob::SizeOf(AdMobAdSize size) {
  switch (size) {
    case AdMobAdSize::Banner:
      return {320, 50};
    case AdMobAdSize::SmartBanner:
      return {0, 50};
    case AdMobAdSize::MediumRectangle:
      return {300, 250};
    case AdMobAdSize::IABBanner:
      return {468, 60};
    case AdMobAdSize::Leaderboard:
      return {728, 90};
  }
  // Reached only by a value outside the enum, which is treated as Banner.
  return {320, 50};
}

Vec2 AdMob::AnchorOf(AdMobPosition position) {
  switch (position) {
    case AdMobPosition::Top:
      return {0.5f, 1.0f};
    case AdMobPosition::Bottom:
      return {0.5f, 0.0f};
    case AdMobPosition::TopLeft:
      return {0.0f, 1.0f};
    case AdMobPosition::TopRight:
      return {1.0f, 1.0f};
    case AdMobPosition::BottomLeft:
      return {0.0f, 0.0f};
    case AdMobPosition::BottomRight:
      return {1.0f, 0.0f};
    case AdMobPosition::Center:
      return {0.5f, 0.5f};
  }
  return {0.5f, 1.0f};
}

}  // namespace sr
