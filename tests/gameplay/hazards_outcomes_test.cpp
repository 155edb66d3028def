// How a level ends through its checkpoints, finish line and end point, driven with real
// bodies through real trigger volumes.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/clip_synth.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/ui/text.h"
#include "gameplay/checkpoint.h"
#include "gameplay/ending.h"
#include "gameplay/game_manager.h"
#include "gameplay/timer_count_down.h"
#include "tests/gameplay/hazards_fixture.h"

namespace sr {
namespace {

// Runs levels to their end. Distances count from the car's centre, which is 2 m behind its front,
// and a default volume is 1 m deep: a volume centred 10 m ahead is therefore touched after 10 -
// 0.5 - 2 = 7.5 m.
class OutcomesTest : public HazardsTest {
 protected:
  /// A chain of `count` checkpoints 10 m apart from 10 m ahead, each with a marker; only the
  /// first marker shows.
  void BuildChain(Scene& scene, int count) {
    // `build` runs at each load, so pointers into an earlier scene are dropped first. `count` must
    // be at least 1, because the last element is used below.
    chain.clear();
    markers.clear();
    for (int i = 0; i < count; ++i) {
      Object& v = Volume(scene, level, fmt::format("Checkpoint{}", i), "Untagged",
                         Ahead(level, 10.0f * float(i + 1)));
      chain.push_back(&v.AddComponent<checkpoint>());
      markers.push_back(&scene.CreateObject(fmt::format("Marker{}", i), &v));
      markers.back()->SetActive(i == 0);
      Object& sound = scene.CreateObject("Sound", &v);
      sound.AddComponent<AudioSource>().clip = ClipSynth().Coin();
      chain.back()->Sound = &sound;
    }
    // A second pass, because each checkpoint also needs the marker after its own, which must exist
    // by then. With 3 checkpoints the pairs are (0, 1), (1, 2) and (2, null).
    for (int i = 0; i < count; ++i) {
      chain[i]->Checkpoints = {markers[i], i + 1 < count ? markers[i + 1] : nullptr};
    }
    particles = &scene.CreateObject("Celebration");
    particles->SetActive(false);
    chain.back()->particles = particles;
  }

  std::vector<checkpoint*> chain;
  std::vector<Object*> markers;
  Object* particles = nullptr;
};

TEST_F(OutcomesTest, TheLastCheckpointWinsAndCompletesFiveSecondsLaterThoughTheClockRunsOut) {
  // Set before Play, since the scene builder takes `options` when the level loads.
  options.totalcheckpoint = 3;
  build = [this](Scene& scene) { BuildChain(scene, 3); };
  Play();
  GameManager& gm = *s.gm;

  // The first volume is touched after 7.5 m and the second only after 17.5 m, so 15 m passes
  // exactly one.
  DriveFor(15.0f);  // through the first
  EXPECT_EQ(gm.CollectCheckPoint, 1);
  EXPECT_FALSE(markers[0]->ActiveSelf());
  EXPECT_TRUE(markers[1]->ActiveSelf());
  EXPECT_TRUE(chain[0]->Sound->GetComponent<AudioSource>()->IsPlaying());
  EXPECT_EQ(chain[0]->GetObject().GetComponent<BoxCollider>(), nullptr) << "counts once";
  EXPECT_FALSE(gm.win);

  ASSERT_TRUE(DriveUntil([&] { return gm.win; }));  // the second and the third
  EXPECT_EQ(gm.CollectCheckPoint, 3);
  EXPECT_TRUE(gm.win);
  EXPECT_TRUE(particles->ActiveSelf());
  EXPECT_EQ(chain[2]->GetTransform().LocalScale(), Vec3(0.0f));
  EXPECT_TRUE(markers[2]->ActiveSelf()) << "the last one only shrinks away";

  // The clock expires about 1 s into the 5 s wait. A win must outlast that, so the fail panel has
  // to stay hidden at the end.
  s.timer->totalTime = 1.0f;  // the clock runs out within the 5 s
  // 4.8 s falls just short of the 5 s delay and the further 0.3 s just passes it; the result panel
  // then needs about 2 s more.
  Run(4.8f);
  EXPECT_FALSE(gm.isGameOver);
  EXPECT_TRUE(s.timer->totalTime <= 0.0f);
  Run(0.3f);
  EXPECT_TRUE(gm.isGameOver);
  Run(2.1f);
  EXPECT_TRUE(s.completePanel->ActiveSelf());
  EXPECT_FALSE(s.failPanel->ActiveSelf());
}

TEST_F(OutcomesTest, InModeOneTheChainOnlyCounts) {
  options.totalcheckpoint = 3;
  build = [this](Scene& scene) { BuildChain(scene, 3); };
  Play(1);
  DriveFor(35.0f);
  // Waits longer than the 5 s completion delay, so a win that was merely pending would show up as
  // isGameOver.
  Run(6.0f);
  GameManager& gm = *s.gm;
  EXPECT_EQ(gm.CollectCheckPoint, 3);
  EXPECT_FALSE(gm.win);
  EXPECT_FALSE(gm.isGameOver);
  EXPECT_FALSE(particles->ActiveSelf());
  EXPECT_EQ(s.checkspoint->GetText(), "3");
}

TEST_F(OutcomesTest, OnlyThePlayerPassesCheckpoints) {
  options.totalcheckpoint = 3;
  build = [this](Scene& scene) { BuildChain(scene, 3); };
  Play();
  // The tag is changed after the load, because the builder creates the car anew.
  car->SetTag("Untagged");
  DriveFor(35.0f);
  EXPECT_EQ(s.gm->CollectCheckPoint, 0);
  EXPECT_TRUE(markers[0]->ActiveSelf());
}

TEST_F(OutcomesTest, TheFinishLineWinsOnlyWhileTheLevelIsNotLost) {
  // The hurdle stands at 8 m, ahead of the line at 16 m, so in the second case the level is
  // already lost when the car reaches the finish.
  struct Case {
    const char* name;
    bool hurdleFirst;
  };
  for (const Case c : {Case{"clean run", false}, Case{"after a hurdle hit", true}}) {
    SCOPED_TRACE(c.name);
    build = [this, c](Scene& scene) {
      if (c.hurdleFirst) Volume(scene, level, "Hurdle", "Hardle", Ahead(level, 8.0f));
      Volume(scene, level, "Finish", "FinishLine", Ahead(level, 16.0f));
    };
    Play();
    GameManager& gm = *s.gm;
    DriveFor(20.0f);
    EXPECT_EQ(gm.win, !c.hurdleFirst);
    // `gameover` and `isGameOver` are separate flags: the hurdle sets the first at once, while the
    // second is still false in the lost case after the waits below.
    EXPECT_EQ(gm.gameover, c.hurdleFirst);
    // The line is touched after 13.5 m and the drive goes on to 20 m, about 0.3 s more, so these 5
    // s end just past the completion delay.
    Run(5.0f);
    EXPECT_EQ(gm.isGameOver, !c.hurdleFirst) << "completion 5 s after the line";
    Run(2.1f);
    EXPECT_EQ(s.completePanel->ActiveSelf(), !c.hurdleFirst);
    EXPECT_FALSE(s.failPanel->ActiveSelf()) << "a lost level waits for its time-out";
  }
}

TEST_F(OutcomesTest, TheEndPointLosesAtOnceInModeOneOnly) {
  for (int mode : {1, 0}) {
    SCOPED_TRACE(mode);
    build = [this](Scene& scene) {
      // Added here and not in the fixture, so only the tests that need the end point carry its
      // handler; the car already exists when `build` runs.
      car->AddComponent<ending>();
      Volume(scene, level, "End", "EndPoint", Ahead(level, 10.0f));
    };
    Log::Capture log;
    Play(mode);
    GameManager& gm = *s.gm;
    DriveFor(15.0f);
    EXPECT_EQ(gm.isGameOver, mode == 1);
    EXPECT_EQ(gm.gameover, mode == 1);
    EXPECT_EQ(log.Contains("aya"), mode == 1);
    // The fail panel is due within 1.1 s, sooner than the 2.1 s allowed for the complete panel
    // elsewhere.
    Run(1.1f);
    EXPECT_EQ(s.failPanel->ActiveSelf(), mode == 1);
  }
}

TEST_F(OutcomesTest, TheFirstResultCallDecides) {
  // Mode 1 with an end point and a finish line. The end point fails at once and does not
  // look at win, so it beats a finish line crossed less than 5 s before.
  for (bool endFirst : {true, false}) {
    SCOPED_TRACE(endFirst ? "end point first" : "finish line first");
    build = [this, endFirst](Scene& scene) {
      car->AddComponent<ending>();
      // The two volumes swap places between 8 m and 16 m, so the car meets the second about 0.4 s
      // after the first, well inside the 5 s completion delay.
      Volume(scene, level, "End", "EndPoint", Ahead(level, endFirst ? 8.0f : 16.0f));
      Volume(scene, level, "Finish", "FinishLine", Ahead(level, endFirst ? 16.0f : 8.0f));
    };
    Play(1);
    GameManager& gm = *s.gm;
    DriveFor(20.0f);
    EXPECT_EQ(gm.win, !endFirst) << "the finish line does not win a lost level";
    // Outlasts the 5 s completion delay plus the roughly 2 s before a panel shows, so a late
    // completion would have had time to appear.
    Run(8.0f);
    EXPECT_TRUE(s.failPanel->ActiveSelf());
    EXPECT_FALSE(s.completePanel->ActiveSelf()) << "the late MissionComplete() is ignored";
  }
}

}  // namespace
}  // namespace sr
