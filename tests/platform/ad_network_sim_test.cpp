/*
 * Exercises the simulated ad network without an engine or a real clock: time moves only through
 * Tick, and CompleteLoadNow ends waiting loads at once. An ad starts as a load with an id, becomes
 * ready or is gone, can be shown once ready, and is gone again after it closes. The handlers given
 * to the load and the show report these steps, and the tests compare both the reported events and
 * the states.
 */
#include "platform/ad_network_sim.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace sr {
namespace {

// A fill rate of 1 lets each load succeed and 0 lets none, so chance plays a part only for values
// in between.
AdNetworkSettings Fast(float fill = 1.0f) {
  AdNetworkSettings s;
  s.fillRate = fill;
  s.loadSeconds = 1.0f;
  s.videoSeconds = 5.0f;
  s.failMessage = "No fill";
  return s;
}

// Writes the reported events into one list, so their order can be checked across several loads.
// The handlers hold a pointer to this object, so it must stay where it is as long as the network
// may call them.
struct Trace {
  std::vector<std::string> events;
  AdNetworkSim::LoadHandlers Load(const std::string& tag) {
    return {[this, tag] { events.push_back(tag + " loaded"); },
            [this, tag](const std::string& m) { events.push_back(tag + " failed: " + m); }};
  }
  AdNetworkSim::ShowHandlers Show(const std::string& tag) {
    return {[this, tag] { events.push_back(tag + " opened"); },
            [this, tag](AdClose how) {
              events.push_back(tag + (how == AdClose::Finished ? " finished" : " skipped"));
            }};
  }
};

TEST(AdNetworkSim, LoadEndsAfterItsTimeAndFillsOrFails) {
  AdNetworkSim net("Net", Fast(), 1);
  Trace t;
  auto id = net.StartLoad("slot", AdKind::Interstitial, t.Load("a"));
  net.Tick(0.6f);
  EXPECT_EQ(net.StateOf(id), AdLoadState::Loading);
  EXPECT_TRUE(t.events.empty());
  // The ticks add up: 0.6 is short of the 1.0 second load time, 0.6 + 0.5 = 1.1 is past it.
  net.Tick(0.5f);
  EXPECT_TRUE(net.IsReady(id));
  net.SetFillForTests(false);
  auto failed = net.StartLoad("slot", AdKind::Interstitial, t.Load("b"));
  net.CompleteLoadNow();
  EXPECT_EQ(net.StateOf(failed), AdLoadState::Gone);
  EXPECT_EQ(t.events, (std::vector<std::string>{"a loaded", "b failed: No fill"}));
  EXPECT_EQ(net.LoadRequests(), 2);
}

TEST(AdNetworkSim, FillRateIsRepeatableForASeed) {
  auto run = [](uint32_t seed) {
    AdNetworkSim net("Net", Fast(0.5f), seed);
    std::string fills;
    // Sixty-four loads at a rate of one half make a pattern of hits and misses long enough to
    // compare two runs with the same seed. Releasing each ad keeps them from piling up.
    for (int i = 0; i < 64; ++i) {
      auto id = net.StartLoad("s", AdKind::Interstitial, {});
      net.CompleteLoadNow();
      fills += net.IsReady(id) ? '1' : '0';
      net.Release(id);
    }
    return fills;
  };
  std::string a = run(7);
  EXPECT_EQ(a, run(7));
  EXPECT_NE(a.find('1'), std::string::npos);
  EXPECT_NE(a.find('0'), std::string::npos);
  AdNetworkSim never("Net", Fast(0.0f), 7);
  auto id = never.StartLoad("s", AdKind::Interstitial, {});
  never.CompleteLoadNow();
  EXPECT_FALSE(never.IsReady(id));
}

TEST(AdNetworkSim, ShowReportsOpenedOnTheNextTickAndClosedOnClose) {
  AdNetworkSim net("Net", Fast(), 1);
  Trace t;
  auto id = net.StartLoad("GameLoopEnd", AdKind::Interstitial, t.Load("a"));
  EXPECT_FALSE(net.Show(id, t.Show("a"))) << "not loaded yet";
  net.CompleteLoadNow();
  ASSERT_TRUE(net.Show(id, t.Show("a")));
  EXPECT_EQ(t.events.back(), "a loaded") << "opened waits for the next tick";
  ASSERT_TRUE(net.OnScreen());
  EXPECT_EQ(net.OnScreen()->slot, "GameLoopEnd");
  // The second ad is loaded and ready, so the refusal below can only come from the first one still
  // being on screen.
  auto other = net.StartLoad("x", AdKind::Interstitial, {});
  net.CompleteLoadNow();
  EXPECT_FALSE(net.Show(other, {})) << "one full-screen ad at a time";
  net.Tick(0.1f);
  EXPECT_EQ(t.events.back(), "a opened");
  EXPECT_TRUE(net.CloseAd(AdClose::Finished));
  EXPECT_EQ(t.events.back(), "a finished");
  EXPECT_FALSE(net.OnScreen());
  EXPECT_FALSE(net.CloseAd(AdClose::Finished));
  EXPECT_EQ(net.StateOf(id), AdLoadState::Gone);
  // Of the three calls to Show only one succeeded; the refused ones, too early and while another
  // ad was up, are not counted.
  EXPECT_EQ(net.ShowCount(), 1);
}

TEST(AdNetworkSim, RewardedVideoCountsAsWatchedOnlyAfterItsLength) {
  AdNetworkSim net("Net", Fast(), 1);
  auto id = net.StartLoad("rewardedVideo", AdKind::Rewarded, {});
  net.CompleteLoadNow();
  ASSERT_TRUE(net.Show(id, {}));
  // The video lasts 5 seconds: 4.9 is too short, and 4.9 + 0.2 = 5.1 is enough.
  net.Tick(4.9f);
  EXPECT_FALSE(net.ShowFinishedWatching());
  net.Tick(0.2f);
  EXPECT_TRUE(net.ShowFinishedWatching());
  // The rewarded video must leave the screen first, since a second ad is refused while one is
  // showing.
  net.CloseAd(AdClose::Finished);
  auto inter = net.StartLoad("i", AdKind::Interstitial, {});
  net.CompleteLoadNow();
  net.Show(inter, {});
  EXPECT_TRUE(net.ShowFinishedWatching()) << "interstitials may close at once";
}

TEST(AdNetworkSim, ReleasedLoadsStillReportThenAreForgotten) {
  AdNetworkSim net("Net", Fast(), 1);
  Trace t;
  auto kept = net.StartLoad("a", AdKind::Interstitial, t.Load("a"));
  auto ready = net.StartLoad("b", AdKind::Interstitial, t.Load("b"));
  net.CompleteLoadNow();
  auto late = net.StartLoad("c", AdKind::Interstitial, t.Load("c"));
  net.Release(ready);
  EXPECT_EQ(net.StateOf(ready), AdLoadState::Gone) << "a ready ad goes at once";
  // A load still under way can't be dropped on the spot, because its handlers are owed an event.
  // It is only marked by the release and goes once that event is delivered.
  net.Release(late);
  EXPECT_EQ(net.StateOf(late), AdLoadState::Loading);
  net.CompleteLoadNow();
  EXPECT_EQ(t.events.back(), "c loaded") << "its event still arrives";
  EXPECT_EQ(net.StateOf(late), AdLoadState::Gone);
  EXPECT_TRUE(net.IsReady(kept));
  // Of the three loads only the one that was never released remains.
  EXPECT_EQ(net.LoadsKept(), 1);
}

TEST(AdNetworkSim, HandlersMayStartLoadsAndDropTheirOwner) {
  AdNetworkSim net("Net", Fast(0.0f), 1);
  // An owner that reloads on every failure and lets go of itself on the fifth.
  struct Owner {
    AdNetworkSim* net;
    int failures = 0;
    std::shared_ptr<Owner>* holder;
    void Load() {
      // The handler takes its own share of the owner. Without it, resetting the holder on the
      // fifth failure would destroy the object whose member is being used at that moment.
      auto self = *holder;
      net->StartLoad("s", AdKind::Rewarded, {nullptr, [self](const std::string&) {
                                               if (++self->failures < 5)
                                                 self->Load();
                                               else
                                                 self->holder->reset();
                                             }});
    }
  };
  std::shared_ptr<Owner> owner;
  owner = std::make_shared<Owner>(Owner{&net, 0, &owner});
  std::weak_ptr<Owner> watch = owner;
  owner->Load();
  // With a fill rate of 0 each load fails. The first four failures each start another from inside
  // the handler, making 1 + 4 = 5 requests, and the fifth lets go of the owner instead.
  for (int i = 0; i < 5; ++i) net.CompleteLoadNow();
  EXPECT_EQ(net.LoadRequests(), 5);
  // The owner is gone only if the network has also discarded the finished handlers, as each of
  // them held a share of it.
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(net.LoadsKept(), 0);
}

}  // namespace
}  // namespace sr
