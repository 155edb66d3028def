// The gameplay scene as built: every level with a vehicle gives the level manager everything
// it reads, only the chosen pair comes alive, the chase camera follows the chosen vehicle from
// behind, and the start sequence shows the HUD and starts the clock at "Go".

#include <fmt/format.h>

#include "cameras/vehicle_camera.h"
#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "gameplay/gameplay_scene_check.h"
#include "gameplay/moneyadd.h"
#include "gameplay/timer_count_down.h"
#include "platform/vehicle_physics.h"
#include "tests/support/gamescene_fixture.h"

namespace sr::testing {
namespace {

class GameplaySceneBuild : public GameplaySceneFixture {
 protected:
  /// Stores the choices that build level `index` (0..26) with `vehicle`.
  void ChooseLevel(int index, int vehicle) {
    // ChooseCareer takes career levels only, so the two other levels pass 0 here and are then
    // picked by the mode key, which is written afterwards so that it stands.
    ChooseCareer(index < GameManager::kCareerLevels ? index : 0, vehicle);
    if (index == GameManager::kModeOneLevel) store->SetInt(keys::kMode, 1);
    // The coins mode needs both keys: with mode 2 alone the career objective shows, as
    // TheObjectiveFollowsTheGameMode checks.
    if (index == GameManager::kCoinsModeLevel) {
      store->SetInt(keys::kMode, 2);
      store->SetInt(keys::kCoinsMode, 1);
    }
  }
  // Returns the texts rather than a count, so that comparing with an empty list prints the errors
  // themselves on a failure.
  static std::vector<std::string> Errors(const Log::Capture& log) {
    std::vector<std::string> errors;
    for (const LogLine& line : log.Lines())
      if (line.level == LogLevel::Error) errors.push_back(line.text);
    return errors;
  }
};

TEST_F(GameplaySceneBuild, EveryLevelComesAliveAloneWithItsVehicleAndNothingMissing) {
  // The coins mode level has the last index, so one more is the number of levels.
  constexpr int kLevels = GameManager::kCoinsModeLevel + 1;
  for (int level = 0; level < kLevels; ++level) {
    // Vehicles go round in tens: level 13 runs with vehicle 3, and 27 levels bring each vehicle up
    // at least twice.
    const int vehicle = level % 10;
    SCOPED_TRACE(fmt::format("level {} vehicle {}", level, vehicle));
    ChooseLevel(level, vehicle);
    // The capture starts before Load so that errors logged while the scene is built are caught,
    // and each round has a new one.
    Log::Capture log;
    Load();
    GameManager& gm = Gm();
    EXPECT_EQ(gm.currentLevel, level);
    EXPECT_EQ(GameplaySceneCheck::Missing(gm, GameManager::kCareerLevels, 10),
              std::vector<std::string>{});
    EXPECT_EQ(Errors(log), std::vector<std::string>{});

    for (int i = 0; i < kLevels; ++i)
      EXPECT_EQ(gm.levels[size_t(i)]->ActiveSelf(), i == level) << "level root " << i;
    ASSERT_EQ(gm.vehicles.size(), 10u);
    for (int i = 0; i < 10; ++i)
      EXPECT_EQ(gm.vehicles[size_t(i)]->ActiveSelf(), i == vehicle) << "vehicle " << i;
    // An assert, because the lines below read through vehicleObj.
    ASSERT_EQ(gm.vehicleObj, gm.vehicles[size_t(vehicle)]);
    // Placed on the level's start, facing its heading (the first frame may settle it a
    // little on its springs).
    const Vec3 start = gm.playerpos[size_t(level)]->GetTransform().Position();
    EXPECT_LT(glm::length(gm.vehicleObj->GetTransform().Position() - start), 0.3f);
    // playerroat holds only the turn about the vertical axis; rotating kForward by it gives the
    // direction to compare with.
    const Vec3 heading = QuatFromEuler({0.0f, gm.playerroat[size_t(level)], 0.0f}) * kForward;
    // A dot product of 0.999 allows about 2.5 degrees between the two directions.
    EXPECT_GT(glm::dot(gm.vehicleObj->GetTransform().Forward(), heading), 0.999f);
    EXPECT_EQ(At("Main Camera").GetComponent<VehicleCamera>()->target, gm.vehicleObj);
    EXPECT_GT(gm.totalcheckpoint, 0);
  }
}

TEST_F(GameplaySceneBuild, StartSequenceShowsTheHudAndStartsTheClockAtGo) {
  ChooseCareer(0);
  Load();
  GameManager& gm = Gm();
  const std::string fullTime = TextAt("Canvas/HUD/Timer/Text");
  // The clock shows whole minutes and seconds, each padded to two digits: a total time of 150
  // would read 02:30.
  EXPECT_EQ(fullTime, fmt::format("{:02}:{:02}", int(gm.totalTime) / 60, int(gm.totalTime) % 60));
  EXPECT_FALSE(Shown("Canvas/HUD"));
  EXPECT_TRUE(Shown("Canvas/Objective/Career"));
  EXPECT_FALSE(Shown("Canvas/Objective/Mode1"));
  EXPECT_EQ(TextAt("Canvas/Count"), "3");
  // This is an object of its own, apart from the text at Canvas/HUD/Timer. It stays off until Go,
  // and the clock text keeps its full time until then.
  EXPECT_FALSE(Shown("Timer"));

  // Stops 0.1 seconds short of Go; the 0.2 seconds run next end 0.1 past it, so the two sets of
  // checks close in on the moment of the change from both sides.
  Run(kCountdown - 0.1f);
  EXPECT_FALSE(Shown("Canvas/HUD"));
  EXPECT_EQ(TextAt("Canvas/Count"), "1");
  EXPECT_EQ(TextAt("Canvas/HUD/Timer/Text"), fullTime) << "the clock waits for the start";

  Run(0.2f);
  EXPECT_TRUE(Shown("Canvas/HUD"));
  EXPECT_EQ(TextAt("Canvas/Count"), "Go");
  EXPECT_FALSE(Shown("Canvas/Objective"));
  EXPECT_TRUE(Shown("Timer"));
  EXPECT_TRUE(Shown("Canvas/HUD/DrivingHud/Accelerator"));

  // Time enough for the Go text to leave and for the clock to lose at least one whole second, the
  // smallest change its text can show.
  Run(2.0f);
  EXPECT_FALSE(Shown("Canvas/Count"));
  EXPECT_NE(TextAt("Canvas/HUD/Timer/Text"), fullTime) << "the clock runs after Go";
  EXPECT_EQ(TextAt("Canvas/HUD/Checkpoints/Text"), fmt::format("00/{:02}", gm.totalcheckpoint));
}

TEST_F(GameplaySceneBuild, TheObjectiveFollowsTheGameMode) {
  struct Case {
    int mode, coinsMode;
    const char* shown;
  };
  // The last case has mode 2 chosen while the coins mode is still locked, and falls back to the
  // career objective.
  for (const Case c : {Case{1, 0, "Mode1"}, Case{2, 1, "CoinsMode"}, Case{2, 0, "Career"}}) {
    SCOPED_TRACE(c.shown);
    ChooseCareer(2);
    store->SetInt(keys::kMode, c.mode);
    store->SetInt(keys::kCoinsMode, c.coinsMode);
    Load();
    // All three texts are looked at, so a second objective left showing beside the right one fails
    // too.
    for (const char* text : {"Mode1", "Career", "CoinsMode"})
      EXPECT_EQ(Shown(std::string("Canvas/Objective/") + text), std::string(c.shown) == text)
          << text;
  }
}

TEST_F(GameplaySceneBuild, TheChaseCameraStartsBehindTheVehicleOnItsHeading) {
  ChooseCareer(4, 3);
  Load();
  const Transform& car = Gm().vehicleObj->GetTransform();
  const Transform& cam = At("Main Camera").GetTransform();
  const Vec3 toCamera = cam.Position() - car.Position();
  // The dot product is -1 straight behind the vehicle; below -0.8 keeps the camera within about 37
  // degrees of that line, which leaves room for its height.
  EXPECT_LT(glm::dot(glm::normalize(toCamera), car.Forward()), -0.8f) << "behind the vehicle";
  EXPECT_GT(toCamera.y, 0.5f) << "above it";
  EXPECT_GT(glm::dot(cam.Forward(), car.Forward()), 0.9f) << "looking the way it faces";
}

TEST_F(GameplaySceneBuild, TheOrbitViewsCircleTheVehicleFromCloseBy) {
  ChooseCareer(0);
  Load();
  Run(kCountdown + 0.5f);
  GameManager& gm = Gm();
  Object& car = *gm.vehicleObj;

  // Called directly in place of a crash; the frame after it lets the orbit camera come on and take
  // its place before it is measured.
  gm.blasteffect();
  engine.Frame(kFrame);
  EXPECT_TRUE(car.Children().front()->ActiveSelf()) << "the explosion effect";
  Object& orbit = At("OrbitCamera");
  ASSERT_TRUE(orbit.ActiveSelf());
  // Framed means closer than 15 units with the vehicle within about 26 degrees of the middle of
  // the view, since the dot product of the two directions must pass 0.9.
  const auto framed = [&car](const Object& camera) {
    const Vec3 to = car.GetTransform().Position() - camera.GetTransform().Position();
    return glm::length(to) < 15.0f &&
           glm::dot(glm::normalize(to), camera.GetTransform().Forward()) > 0.9f;
  };
  EXPECT_TRUE(framed(orbit));
  // Measured again a second later because the camera moves: a view that was right only at its
  // start would fail here.
  Run(1.0f);
  EXPECT_TRUE(framed(orbit)) << "still on the vehicle as it circles";
}

TEST_F(GameplaySceneBuild, TheVictoryViewCirclesTheVehicle) {
  ChooseCareer(0);
  Load();
  Run(kCountdown + 0.5f);
  GameManager& gm = Gm();
  gm.win = true;  // as a finish line does
  // Setting the flag changes nothing by itself; the switch to the victory view happens in the
  // frame that follows.
  engine.Frame(kFrame);
  Object& victory = At("VictoryCamera");
  ASSERT_TRUE(victory.ActiveSelf());
  EXPECT_FALSE(Shown("Canvas/HUD"));
  const Vec3 to = gm.vehicleObj->GetTransform().Position() - victory.GetTransform().Position();
  EXPECT_LT(glm::length(to), 15.0f);
  EXPECT_GT(glm::dot(glm::normalize(to), victory.GetTransform().Forward()), 0.9f);
}

// moneyadd turns the camera that really follows the player: a hurdle freezes the view while
// the vehicle goes on, a helicopter pulls the view back to it; the driving controls still work.
TEST_F(GameplaySceneBuild, HurdlesAndHelicoptersTakeTheViewOfTheFollowingCamera) {
  // Each tag gets a freshly loaded level, since the hurdle leaves gameover set.
  for (const char* tag : {"Hardle", "Helicopter"}) {
    SCOPED_TRACE(tag);
    ChooseCareer(0);
    Load();
    Run(kCountdown + 0.5f);
    Object& camera = At("Main Camera");
    moneyadd& money = *Gm().vehicleObj->GetComponent<moneyadd>();
    // The checks below measure Main Camera, so they mean something only if it is the very camera
    // that moneyadd turns.
    ASSERT_EQ(money.rcc, &camera);

    Object* thing = nullptr;
    {
      Scene::BuildScope build(Active());
      thing = &Active().CreateObject(tag);
      thing->SetTag(tag);
      // Placed well above and away from the vehicle, so that the handler call below delivers the
      // hit rather than a contact in the physics.
      thing->GetTransform().SetPosition(Gm().vehicleObj->GetTransform().Position() +
                                        Vec3(0.0f, 12.0f, 30.0f));
      // The hurdle is a trigger and the helicopter a solid body, matching the handler each one is
      // passed to below.
      thing->AddComponent<BoxCollider>(Vec3(4.0f)).SetTrigger(std::string(tag) == "Hardle");
      // Without gravity the helicopter does not fall during the two seconds of driving, after
      // which the camera's distance to it is measured.
      if (std::string(tag) == "Helicopter") thing->AddComponent<Rigidbody>().SetUseGravity(false);
    }
    if (std::string(tag) == "Hardle") {
      money.OnTriggerEnter(*thing->GetComponent<Collider>());
    } else {
      Collision hit;
      hit.collider = thing->GetComponent<Collider>();
      hit.rigidbody = thing->GetComponent<Rigidbody>();
      money.OnCollisionEnter(hit);
    }
    engine.Frame(kFrame);
    // Taken a frame after the hit, so the view has already reacted and whatever movement follows
    // counts against the hurdle case.
    const Vec3 before = camera.GetTransform().Position();
    Button& gas = *At("Canvas/HUD/DrivingHud/Accelerator").GetComponent<Button>();
    gas.PointerDown();
    Run(2.0f);
    gas.PointerUp(true);
    // Shows that the vehicle really drove off; a camera standing still behind a parked vehicle
    // would prove nothing about a frozen view.
    EXPECT_GT(Gm().vehicleObj->GetComponent<VehiclePhysics>()->Speed(), 10.0f)
        << "the controls still drive";
    const Vec3 after = camera.GetTransform().Position();
    if (std::string(tag) == "Hardle") {
      EXPECT_TRUE(Gm().gameover);
      EXPECT_LT(glm::length(after - before), 0.01f) << "the view stays where it was";
    } else {
      const float fromHelicopter = glm::length(after - thing->GetTransform().Position());
      // The expected distance is the long side of a right triangle with sides 20 and 5.8, about
      // 20.8, so anything from 18.8 to 22.8 passes while the camera settles.
      EXPECT_NEAR(fromHelicopter, std::sqrt(20.0f * 20.0f + 5.8f * 5.8f), 2.0f);
    }
  }
}

}  // namespace
}  // namespace sr::testing
