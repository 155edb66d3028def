// Race positions: the lap trackers, the rank computer with its progress formula and stable
// order, the rank texts, and the hurdle marker that spins the player's vehicle.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/render/text_mesh.h"
#include "gameplay/info_list.h"
#include "gameplay/lap_trigger_script.h"
#include "gameplay/position_manager.h"
#include "gameplay/track_info.h"
#include "gameplay/turn_and_hurdle_detector.h"
#include "platform/vehicle_physics.h"
#include "tests/support/race_fixture.h"

namespace sr::test {
namespace {

// Drives the lap trackers and the rank computer without any driving: a test builds checkpoints and
// cars, reports passes by hand through Pass, moves cars by setting their transforms, and then
// steps frames. The hurdle test at the end is the exception and runs real vehicle physics.
class RacePositionsTest : public RaceTest {
 protected:
  /// `count` lap checkpoints 50 m apart along +z from z = 50, chained into a loop.
  void Track(Scene& s, int count) {
    Object& root = s.CreateObject("CheckPoints");
    for (int i = 0; i < count; ++i)
      cps.push_back(&Box(s, fmt::format("CP{}", i), "LapCheckPoint",
                         {0.0f, 0.0f, 50.0f * float(i + 1)}, {10.0f, 4.0f, 1.0f}, 0.0f, false,
                         &root));
    // Linking needs its own loop because each checkpoint points at the one after it, which must
    // already exist. The modulo closes the ring: with 4 checkpoints, index 3 links to (3 + 1) % 4
    // = 0.
    for (int i = 0; i < count; ++i)
      cps[size_t(i)]->AddComponent<LapTriggerScript>().nextTrigger = cps[size_t((i + 1) % count)];
    gm->trackInfo = &s.CreateObject("Track").AddComponent<TrackInfo>();
    gm->trackInfo->checkPoints = &root;
  }
  /// A racing vehicle at `position` with its tracker and rank text (no physics needed).
  InfoList& Car(Scene& s, const std::string& name, Vec3 position) {
    Object& car = s.CreateObject(name);
    car.GetTransform().SetPosition(position);
    InfoList& info = car.AddComponent<InfoList>();
    // The text sits on a child object, so hiding a rank deactivates that child while the car
    // object and its tracker stay active.
    info.textMesh = &s.CreateObject("Rank", &car).AddComponent<TextMesh>();
    return info;
  }
  /// The ranking computer over `cars`, in that order.
  PositionManager& Ranks(Scene& s, const std::vector<InfoList*>& cars) {
    // The order of `cars` matters: it is the order shown in the first frame, and it decides
    // between cars with equal progress.
    PositionManager& pm = s.CreateObject("Ranks").AddComponent<PositionManager>();
    for (InfoList* info : cars) pm.listOfCars.push_back(CarPos{info});
    return pm;
  }
  // Calls the tracker's trigger handler directly, so a pass takes effect at once, with no frame in
  // between, and can come in any order. The car does not move: its distance to the next checkpoint
  // is still measured from where the test put it.
  void Pass(InfoList& info, int checkpoint) {
    info.OnTriggerEnter(*cps[size_t(checkpoint)]->GetComponent<Collider>());
  }
  static std::vector<InfoList*> Order(const PositionManager& pm) {
    std::vector<InfoList*> order;
    for (const CarPos& car : pm.listOfCars) order.push_back(car.infoList);
    return order;
  }
  static const std::string& Text(const InfoList& info) { return info.textMesh->Text(); }

  // Index i stands at z = 50 * (i + 1). Track appends without clearing, so a test calls it once.
  std::vector<Object*> cps;
};

// Checks the formula by itself, without a scene: a lap counts 100000, a checkpoint 2500, and the
// metres to the next checkpoint are taken off.
TEST_F(RacePositionsTest, ProgressIsLapsAndCheckpointsLessTheWayToTheNext) {
  struct Case {
    int lapNo, triggerCount;
    float distance, progress;
  };
  // The first case is 1 * 100000 + 3 * 2500 - 40 = 107460. The third, 2500 - 2600 = -100, shows
  // that progress may go negative and is not clamped at zero.
  const Case cases[] = {
      {1, 3, 40.0f, 107460.0f}, {0, 0, 0.0f, 0.0f},      {0, 1, 2600.0f, -100.0f},
      {2, 0, 12.5f, 199987.5f}, {3, 9, 0.0f, 322500.0f},
  };
  for (const Case& k : cases)
    EXPECT_FLOAT_EQ(PositionManager::Progress(k.lapNo, k.triggerCount, k.distance), k.progress)
        << k.lapNo << " " << k.triggerCount << " " << k.distance;
}

TEST_F(RacePositionsTest, TenCheckpointsLapOneThreePassedFortyToGo) {
  InfoList* info = nullptr;
  PositionManager* pm = nullptr;
  Build([&](Scene& s) {
    Track(s, 10);
    info = &Car(s, "Car", {0.0f, 0.0f, 0.0f});
    pm = &Ranks(s, {info});
  });
  // A frame runs before the first pass because the tracker must know the number of checkpoints by
  // then; a lap closes against that total.
  Frames(1);
  EXPECT_EQ(info->totalCheckPoints, 10);
  // The tenth pass closes the lap: the lap number goes up and the checkpoint count starts again
  // from zero, so the three passes that follow belong to lap one.
  for (int i = 0; i < 10; ++i) Pass(*info, i);
  EXPECT_EQ(info->lapNo, 1);
  EXPECT_EQ(info->triggerCount, 0);
  for (int i = 0; i < 3; ++i) Pass(*info, i);
  EXPECT_EQ(info->nextLapTrigger, cps[3]);
  // Forty metres short of the fourth checkpoint (z = 200).
  info->GetTransform().SetPosition({0.0f, 0.0f, 160.0f});
  Frames(1);
  EXPECT_FLOAT_EQ(info->distanceToNextTrigger, 40.0f);
  EXPECT_FLOAT_EQ(pm->listOfCars[0].progress, 107460.0f);
  EXPECT_EQ(pm->listOfCars[0].lapNo, 1);
  EXPECT_EQ(pm->listOfCars[0].triggerCount, 3);
}

TEST_F(RacePositionsTest, RanksFollowProgressOneFrameLateWithTheirSuffixes) {
  std::vector<InfoList*> cars;
  PositionManager* pm = nullptr;
  Build([&](Scene& s) {
    Track(s, 4);
    // Listed back to front: the furthest car is the one nearest the first checkpoint.
    for (int i = 0; i < 4; ++i)
      cars.push_back(&Car(s, fmt::format("Car{}", i), {0.0f, 0.0f, 10.0f * float(i)}));
    pm = &Ranks(s, cars);
  });
  Frames(1);
  EXPECT_EQ(pm->rankString, (std::array<std::string, 4>{"st", "nd", "rd", "th"}));
  // The first frame shows the listed order, then re-sorts.
  const char* listed[] = {"1st", "2nd", "3rd", "4th"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Text(*cars[size_t(i)]), listed[i]);
    EXPECT_EQ(cars[size_t(i)]->rank, i + 1);
  }
  // The cars stand 50, 40, 30 and 20 m short of the first checkpoint, so their progress is -50,
  // -40, -30 and -20 and the sort turns the list round.
  EXPECT_EQ(Order(*pm), (std::vector<InfoList*>{cars[3], cars[2], cars[1], cars[0]}));
  Frames(1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(cars[size_t(i)]->rank, 4 - i);
  EXPECT_EQ(Text(*cars[3]), "1st");
  EXPECT_EQ(Text(*cars[0]), "4th");
  // A checkpoint is worth more than any way to the next: the last car passes the first one.
  Pass(*cars[0], 0);
  // Two frames, because the first re-sorts and the second shows the result. The car at z = 0 now
  // has 100 m to go to the second checkpoint: 2500 - 100 = 2400, against -20 for the car that led.
  Frames(2);
  EXPECT_EQ(cars[0]->rank, 1);
  EXPECT_EQ(Text(*cars[0]), "1st");
  EXPECT_EQ(cars[3]->rank, 2);
}

// Guards the stability of the sort: cars level with each other must not swap places from frame to
// frame.
TEST_F(RacePositionsTest, EqualProgressKeepsThePreviousOrder) {
  InfoList* a = nullptr;
  InfoList* b = nullptr;
  PositionManager* pm = nullptr;
  Build([&](Scene& s) {
    Track(s, 2);
    // Either side of the first checkpoint's line, the same way from it.
    a = &Car(s, "A", {3.0f, 0.0f, 30.0f});
    b = &Car(s, "B", {-3.0f, 0.0f, 30.0f});
    pm = &Ranks(s, {b, a});
  });
  Frames(3);
  // The order below proves something only if the two are really level. Both are 3 m to the side
  // and 20 m short, about 20.2 m away.
  ASSERT_FLOAT_EQ(pm->listOfCars[0].progress, pm->listOfCars[1].progress);
  EXPECT_EQ(Order(*pm), (std::vector<InfoList*>{b, a}));
  EXPECT_EQ(b->rank, 1);
  EXPECT_EQ(a->rank, 2);
  // One metre forward cuts A's distance to about 19.2 m, enough to pass B. When B then draws
  // level, the order must stay A, B, the reverse of the listed one, so ties follow the last order
  // and not the original list.
  a->GetTransform().SetPosition({3.0f, 0.0f, 31.0f});
  Frames(2);
  EXPECT_EQ(Order(*pm), (std::vector<InfoList*>{a, b}));
  b->GetTransform().SetPosition({-3.0f, 0.0f, 31.0f});
  Frames(3);
  EXPECT_EQ(Order(*pm), (std::vector<InfoList*>{a, b})) << "equal again: A stays ahead";
  EXPECT_EQ(a->rank, 1);
}

TEST_F(RacePositionsTest, ARankTextShowsFiveSecondsAfterStartAndGoesAtTheFinish) {
  InfoList* winner = nullptr;
  InfoList* other = nullptr;
  PositionManager* pm = nullptr;
  Build([&](Scene& s) {
    Track(s, 2);
    winner = &Car(s, "Winner", {0.0f, 0.0f, 0.0f});
    other = &Car(s, "Other", {0.0f, 0.0f, -20.0f});
    pm = &Ranks(s, {other, winner});
  });
  // One lap of two checkpoints makes the second pass below the finish.
  gm->totalLaps = 1;
  Frames(1);
  EXPECT_FALSE(winner->textMesh->GetObject().ActiveSelf());
  Run(4.9f);
  EXPECT_FALSE(winner->textMesh->GetObject().ActiveSelf());
  // The two runs bracket the five second mark: still hidden at about 4.9 s, shown by about 5.1 s.
  Run(0.2f);
  EXPECT_TRUE(winner->textMesh->GetObject().ActiveSelf());
  EXPECT_TRUE(other->textMesh->GetObject().ActiveSelf());
  Pass(*winner, 0);
  Pass(*winner, 1);
  EXPECT_EQ(winner->lapNo, 1);
  // Checked before another frame runs, so the pass that completes the last lap must hide the text
  // itself.
  EXPECT_FALSE(winner->textMesh->GetObject().ActiveSelf()) << "finished: no rank shown";
  Frames(2);
  EXPECT_EQ(winner->rank, 1) << "but still ranked";
  EXPECT_EQ(Text(*winner), "1st");
  EXPECT_EQ(pm->listOfCars[0].infoList, winner);
  EXPECT_TRUE(other->textMesh->GetObject().ActiveSelf());
  EXPECT_EQ(Text(*other), "2nd");
}

// The expected checkpoint follows from the one just passed, not from the one that was due. A lap
// closes when the checkpoint passed is the expected one and the count is full.
TEST_F(RacePositionsTest, OutOfOrderCheckpointsCountButCannotCloseALap) {
  InfoList* info = nullptr;
  Build([&](Scene& s) {
    Track(s, 3);
    info = &Car(s, "Car", {0.0f, 0.0f, 0.0f});
  });
  Frames(1);
  Pass(*info, 0);
  Pass(*info, 2);  // skipped the second: counted, and the first is expected next
  EXPECT_EQ(info->triggerCount, 2);
  EXPECT_EQ(info->nextLapTrigger, cps[0]);
  Pass(*info, 1);  // the count is full, but this one was not expected
  EXPECT_EQ(info->triggerCount, 3);
  EXPECT_EQ(info->lapNo, 0);
  EXPECT_EQ(info->nextLapTrigger, cps[2]);
  Pass(*info, 2);  // expected, with the count past full: the lap closes
  EXPECT_EQ(info->lapNo, 1);
  EXPECT_EQ(info->triggerCount, 0);
  EXPECT_EQ(info->nextLapTrigger, cps[0]);
  // Volumes without the checkpoint tag are not counted.
  cps[1]->SetTag("Untagged");
  Pass(*info, 1);
  EXPECT_EQ(info->triggerCount, 0);
}

TEST_F(RacePositionsTest, CarsBeyondTheFourthShowTh) {
  std::vector<InfoList*> cars;
  // Capturing starts before the scene is built, so the error is caught whether it is logged during
  // the build or in the first frames.
  Log::Capture log;
  Build([&](Scene& s) {
    Track(s, 2);
    for (int i = 0; i < 5; ++i)
      cars.push_back(&Car(s, fmt::format("Car{}", i), {0.0f, 0.0f, -10.0f * float(i)}));
    Ranks(s, cars);
  });
  Frames(2);
  EXPECT_EQ(Text(*cars[3]), "4th");
  EXPECT_EQ(Text(*cars[4]), "5th");
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "PositionManager on \"Ranks\": 5 cars listed, ranks are made for 4; the "
                           "rest show \"th\""));
}

// The opponent drives the same course 50 m to the side through a marker of its own, which shows
// that the marker reacts to the player's vehicle and not to just any vehicle.
TEST_F(RacePositionsTest, AHurdleMarkerSpinsThePlayersVehicleOnce) {
  VehiclePhysics* player = nullptr;
  VehiclePhysics* opponent = nullptr;
  Object* hurdle = nullptr;
  Object* hurdle2 = nullptr;
  Build([&](Scene& s) {
    auto car = [&](const char* name, const char* tag, float x) {
      Object& o = s.CreateObject(name);
      o.SetTag(tag);
      o.GetTransform().SetPosition({x, kCarHeight, 0.0f});
      o.AddComponent<BoxCollider>(kCarSize).SetCenter({0.0f, 0.35f, 0.0f});
      return &o.AddComponent<VehiclePhysics>();
    };
    player = car("Player", "Player", 0.0f);
    opponent = car("Opponent", "Opponent", 50.0f);
    auto marker = [&](float x) {
      Object& m = Box(s, "Hurdle", "Hurdle", {x, 1.0f, 25.0f}, {6.0f, 3.0f, 2.0f});
      m.AddComponent<TurnAndHurdleDetector>().TurnMode = true;
      return &m;
    };
    hurdle = marker(0.0f);
    hurdle2 = marker(50.0f);
  });
  player->input.forwardAcceleration = 1.0f;
  opponent->input.forwardAcceleration = 1.0f;
  // Full throttle takes the player from z = 0 into the marker at z = 25. The checks below mean
  // nothing without a spin, so the test stops here if none begins.
  ASSERT_TRUE(RunUntil([&] { return player->Spinning(); }, 10.0f));
  const float yaw = player->GetTransform().EulerAngles().y;
  Run(0.2f);  // about ten physics steps of 12 degrees
  // Ten steps of 12 degrees make about 120: well over the 60 asked for, and under 180, where a
  // signed angle difference would change sign.
  EXPECT_GT(DeltaAngle(yaw, player->GetTransform().EulerAngles().y), 60.0f) << "turning right";
  EXPECT_FALSE(hurdle->GetComponent<Collider>()->Enabled()) << "fires once";
  EXPECT_TRUE(hurdle2->GetComponent<Collider>()->Enabled());
  Run(3.0f);
  EXPECT_FALSE(opponent->Spinning());
  EXPECT_FALSE(player->Spinning());
  // The marker's far face is at z = 26, so being past 30 proves the opponent met its marker and
  // did not merely stop short of it.
  EXPECT_GT(opponent->GetTransform().Position().z, 30.0f) << "the opponent drove through";
}

}  // namespace
}  // namespace sr::test
