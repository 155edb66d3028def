/*
 * Takes ad placements through their real enable step, with an HTTP server on the loopback
 * interface answering the internet check. Each test picks the answer by server path, presets the
 * saved ads switch or the static counter where it needs them, enables a placement and pumps the
 * engine until the check has stopped. Only then does it look at shown ads, counter, volume and
 * panel. UseCheck has to come before Enable, because switching the object on is what starts the
 * check.
 */
#include <gtest/gtest.h>

#include "ads/ad_loading_panel.h"
#include "ads/ads_caller_qx.h"
#include "ads_fixture.h"
#include "platform/internet_check.h"
#include "saved/saved_keys.h"
#include "tests/support/loopback_server.h"

namespace sr::testing {
namespace {

using test::LoopbackServer;
using test::PumpUntil;

// Placements that run their whole enable path against a loopback internet check.
class AdsPlacementOnline : public AdsTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Running());
    w.ReadyAll();
  }
  // Only status 204 counts as a positive answer, so "/generate_204" gives a yes and "/down", which
  // sends 503, gives a no.
  void UseCheck(const std::string& path) {
    check = std::make_unique<InternetCheck>(
        InternetCheck::Options{server.Url(path), std::chrono::milliseconds(3000), 204});
    check->Install(w.engine);
  }
  // The object is made inactive so that the location and the panel builder are in place before
  // SetActive(true) runs the enable step, which uses both.
  AdsCaller_QX& Enable(AdLocation at) {
    Object& o = w.Make("AdsCaller", false);
    AdsCaller_QX& caller = o.AddComponent<AdsCaller_QX>();
    caller.adLocation = at;
    caller.AdLoadingPannel = BuildAdLoadingPanel;
    o.SetActive(true);
    return caller;
  }

  LoopbackServer server{[](httplib::Server& s) {
    s.Get("/generate_204",
          [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    s.Get("/down", [](const httplib::Request&, httplib::Response& res) { res.status = 503; });
  }};
  // Declared after the server and so destroyed before it: the server outlives the check that calls
  // it.
  std::unique_ptr<InternetCheck> check;
};

TEST_F(AdsPlacementOnline, GameEndOnlineShowsTheChainAdAndRemovesTheLoadingPanel) {
  UseCheck("/generate_204");
  w.Store(keys::kAdsShow, 1);
  AdsCaller_QX& caller = Enable(AdLocation::GameEnd);
  ASSERT_TRUE(caller.AdloadP) << "the loading panel covers the wait";
  Object* panel = caller.AdloadP.Get();
  EXPECT_EQ(panel->Name(), "AdLoadingPannel");

  ASSERT_TRUE(PumpUntil(w.engine, [&] { return !check->Running(); }));
  w.Frame();  // destruction takes effect at the end of a frame
  EXPECT_TRUE(w.Net(AdNetworkId::AdMob).OnScreen());
  EXPECT_EQ(AdsIds_QX::adsCount, 1);
  EXPECT_FALSE(caller.AdloadP);
  EXPECT_EQ(w.Active().Find("AdLoadingPannel"), nullptr);
}

TEST_F(AdsPlacementOnline, FreshInstallFirstGameEndShowsNothingAndSwitchesAdsOn) {
  UseCheck("/generate_204");
  AdsCaller_QX& caller = Enable(AdLocation::GameEnd);
  EXPECT_FALSE(caller.AdloadP) << "no panel before ads are switched on";
  ASSERT_TRUE(PumpUntil(w.engine, [&] { return !check->Running(); }));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(w.Shows(AdNetworkId(i)), 0);
  EXPECT_EQ(w.Stored(keys::kAdsShow), 1);
  EXPECT_EQ(AdsIds_QX::adsCount, 1);
}

TEST_F(AdsPlacementOnline, NegativeCheckRemovesThePanelAndChangesNothing) {
  UseCheck("/down");
  w.Store(keys::kAdsShow, 1);
  AdsCaller_QX& caller = Enable(AdLocation::Pause);
  ASSERT_TRUE(caller.AdloadP);
  ASSERT_TRUE(PumpUntil(w.engine, [&] { return !check->Running(); }));
  EXPECT_FALSE(caller.AdloadP);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(w.Shows(AdNetworkId(i)), 0);
  EXPECT_FLOAT_EQ(w.Volume(), 1.0f) << "only a positive check mutes the pause";
  EXPECT_EQ(AdsIds_QX::adsCount, 0);
}

TEST_F(AdsPlacementOnline, PlacementEnabledDuringARunningCheckGetsNoAnswer) {
  UseCheck("/generate_204");
  w.Store(keys::kAdsShow, 1);
  // Starting from 1 makes the end value tell how many placements ran, as each Selection run adds
  // one: 2 means one ran, 3 would mean both did.
  AdsIds_QX::adsCount = 1;
  AdsCaller_QX& first = Enable(AdLocation::Selection);
  AdsCaller_QX& second = Enable(AdLocation::Selection);
  ASSERT_TRUE(second.AdloadP);
  ASSERT_TRUE(PumpUntil(w.engine, [&] { return !check->Running(); }));
  EXPECT_FALSE(first.AdloadP);
  EXPECT_EQ(AdsIds_QX::adsCount, 2) << "only the first placement ran";
  EXPECT_EQ(w.Shows(AdNetworkId::AdMob), 1);
  // The refused placement's panel goes by itself, 0.3 s after it appeared.
  w.engine.RunSeconds(0.35f);
  EXPECT_FALSE(second.AdloadP);
}

}  // namespace
}  // namespace sr::testing
