// Coin rings, balls, hurdles, walls and the helicopter met by a real vehicle body.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/audio/audio_source.h"
#include "engine/audio/clip_synth.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/particle_system.h"
#include "engine/ui/text.h"
#include "gameplay/game_manager.h"
#include "gameplay/moneyadd.h"
#include "gameplay/wall.h"
#include "platform/bike_camera.h"
#include "saved/saved_keys.h"
#include "tests/gameplay/hazards_fixture.h"

namespace sr {
namespace {

class PickupsTest : public HazardsTest {
 protected:
  // Saved before any Play(), so the sums below start from 1000 coins.
  PickupsTest() { SetInt(std::string(keys::kCoins), 1000); }

  bool Playing(Object* carrier) { return carrier->GetComponent<AudioSource>()->IsPlaying(); }
  int ShownPraise() const {
    int n = 0;
    for (Object* p : praise) n += p->ActiveSelf() ? 1 : 0;
    return n;
  }
};

// The Ring at 8 m pays 50 and sets the lock, the Ring1 at 16 m is met while locked and pays
// nothing, and the Ring1 at 60 m is met after wait() has run and pays 25. At 20 m/s that last one
// comes about 2.6 s after the Ring, beyond the 1.75 s lock.
TEST_F(PickupsTest, ARingLocksRingPickupsUntilWaitRuns) {
  Object* ring = nullptr;
  Object* lockedRing1 = nullptr;
  Object* laterRing1 = nullptr;
  build = [&](Scene& scene) {
    ring = &Volume(scene, level, "Ring", "Ring", Ahead(level, 8.0f));
    lockedRing1 = &Volume(scene, level, "Ring1", "Ring1", Ahead(level, 16.0f));
    laterRing1 = &Volume(scene, level, "Ring1Later", "Ring1", Ahead(level, 60.0f));
  };
  Play();
  GameManager& gm = *s.gm;
  effects[1]->SetActive(true);  // wait() hides it
  Log::Capture log;

  ASSERT_TRUE(DriveUntil([&] { return !ring->ActiveSelf(); }));
  EXPECT_EQ(Coins(), 1050);
  EXPECT_EQ(s.coinsText->GetText(), "1050");
  EXPECT_TRUE(money->oncetime);
  EXPECT_TRUE(Playing(pickupSound));
  EXPECT_TRUE(effects[2]->ActiveSelf() && effects[3]->ActiveSelf());
  EXPECT_TRUE(effects[2]->GetComponent<ParticleSystem>()->IsPlaying());

  // The car's nose is 2 m ahead of its centre, so it met the ring at about 5.5 m. Ten metres more
  // takes the nose to about 17.5 m, past the Ring1 at 16 m.
  DriveFor(10.0f);  // through the Ring1, 0.4 s later
  EXPECT_EQ(Coins(), 1050) << "a Ring then a Ring1 within 1.75 s pays 50 only";
  EXPECT_EQ(gm.CollectCoins, 0);
  EXPECT_TRUE(lockedRing1->ActiveSelf());
  EXPECT_FALSE(log.Contains("ok"));

  ASSERT_TRUE(DriveUntil([&] { return !laterRing1->ActiveSelf(); }));
  EXPECT_TRUE(log.Contains("ok"));
  EXPECT_FALSE(effects[1]->ActiveSelf());
  EXPECT_EQ(Coins(), 1075);
  EXPECT_EQ(s.coinsText->GetText(), "1075");
  EXPECT_EQ(gm.CollectCoins, 1);
  EXPECT_FALSE(money->oncetime) << "a Ring1 sets no lock";
  EXPECT_TRUE(effects[0]->GetComponent<ParticleSystem>()->IsPlaying());
}

// The two rings are met 0.4 s apart, so the big one arrives under the Ring's lock: 1000 + 50 + 100
// = 1150.
TEST_F(PickupsTest, ABigRingPaysThroughTheLockAndShowsOnePraise) {
  Object* big = nullptr;
  build = [&](Scene& scene) {
    Volume(scene, level, "Ring", "Ring", Ahead(level, 8.0f));
    big = &Volume(scene, level, "BigRing", "BigRing", Ahead(level, 16.0f));
  };
  Play();
  ASSERT_TRUE(DriveUntil([&] { return !big->ActiveSelf(); }));
  EXPECT_EQ(Coins(), 1150);
  EXPECT_EQ(ShownPraise(), 1);
  EXPECT_TRUE(effects[4]->ActiveSelf());
  EXPECT_TRUE(effects[5]->GetComponent<ParticleSystem>()->IsPlaying());
}

// A big ring adds 100, but 2147483600 is only 47 below the largest 32-bit int, so a plain addition
// would overflow. A balance already over the cap must come through unchanged.
TEST_F(PickupsTest, RingsAtTheTopOfTheBalanceStopThereInsteadOfWrapping) {
  // Above the top, as an older build could store it: kept, never wrapped round or lowered.
  SetInt(std::string(keys::kCoins), 2'147'483'600);
  Object* first = nullptr;
  Object* second = nullptr;
  build = [&](Scene& scene) {
    first = &Volume(scene, level, "BigRing", "BigRing", Ahead(level, 8.0f));
    second = &Volume(scene, level, "BigRing2", "BigRing", Ahead(level, 30.0f));
  };
  Play();
  ASSERT_TRUE(DriveUntil([&] { return !first->ActiveSelf(); }));
  EXPECT_EQ(Coins(), 2'147'483'600);
  EXPECT_EQ(s.coinsText->GetText(), "2147483600");
  // Thirty below the cap, so the second ring can add only 30 of its 100.
  SetInt(std::string(keys::kCoins), keys::kMaxCoins - 30);
  ASSERT_TRUE(DriveUntil([&] { return !second->ActiveSelf(); }));
  EXPECT_EQ(Coins(), keys::kMaxCoins);
  EXPECT_EQ(s.coinsText->GetText(), std::to_string(keys::kMaxCoins));
}

// The ball rests without gravity, so the relative speed at contact is the car's own speed.
TEST_F(PickupsTest, ABallPaysFromARelativeSpeedOfFifteen) {
  struct Case {
    float speed;
    bool pays;
  };
  // The case that pays nothing goes first: the balance is set to 1000 once, before both loads, and
  // the paying case expects to go from there to 1010.
  for (const Case c : {Case{14.9f, false}, Case{15.0f, true}}) {
    SCOPED_TRACE(c.speed);
    Rigidbody* ball = nullptr;
    build = [&](Scene& scene) {
      Object& o = scene.CreateObject("Ball");
      o.SetTag("Ball");
      o.GetTransform().SetPosition(Ahead(level, 6.0f));
      o.AddComponent<SphereCollider>(0.5f);
      ball = &o.AddComponent<Rigidbody>();
      ball->SetUseGravity(false);
    };
    Play();
    DriveFor(8.0f, c.speed);
    Run(0.1f);
    EXPECT_EQ(Coins(), c.pays ? 1010 : 1000);
    EXPECT_EQ(money->oncetime, c.pays);
    EXPECT_EQ(effects[0]->ActiveSelf(), c.pays);
    // 23 x 15 N for one step lifts a 1 kg ball at 6.9 m/s.
    if (c.pays)
      EXPECT_NEAR(ball->Velocity().y, 6.9f, 0.1f);
    else
      EXPECT_NEAR(ball->Velocity().y, 0.0f, 0.1f);
    EXPECT_GT(ball->Velocity().z, c.speed - 0.1f) << "pushed away either way";
  }
}

// The finish line at 8 m comes before the hurdle at 16 m, so in the second round the level is won
// by the time the hurdle is touched. The hit must then change nothing: no lock, no sound, and the
// camera keeps its target.
TEST_F(PickupsTest, AHurdleLosesTheLevelUnlessItIsWon) {
  for (bool wonFirst : {false, true}) {
    SCOPED_TRACE(wonFirst ? "after the win" : "before the win");
    build = [&](Scene& scene) {
      if (wonFirst) Volume(scene, level, "Finish", "FinishLine", Ahead(level, 8.0f));
      Volume(scene, level, "Hurdle", "Hardle", Ahead(level, 16.0f));
    };
    Play();
    GameManager& gm = *s.gm;
    DriveFor(20.0f);
    EXPECT_EQ(money->checkforlives, !wonFirst);
    EXPECT_EQ(gm.gameover, !wonFirst);
    EXPECT_EQ(Playing(hurdleSound), !wonFirst);
    EXPECT_EQ(chaseCamera->target.Get(), wonFirst ? car : nullptr) << "the camera lets go";
    // Long enough for ok() to run, which clears `checkforlives` but must leave `gameover` set.
    Run(1.6f);
    EXPECT_FALSE(money->checkforlives) << "ok() releases the hit lock";
    EXPECT_EQ(gm.gameover, !wonFirst) << "the loss stays";
  }
}

TEST_F(PickupsTest, AWallCollapsesIntoMovingPieces) {
  std::vector<Rigidbody*> pieces;
  Object* wallObject = nullptr;
  build = [&](Scene& scene) {
    pieces.clear();
    wallObject = &Volume(scene, level, "Wall", "wall", Ahead(level, 10.0f), {6, 4, 3});
    wallObject->AddComponent<AudioSource>().clip = ClipSynth().Coin();
    wall& w = wallObject->AddComponent<wall>();
    for (int i = 0; i < 3; ++i) {
      Object& piece = scene.CreateObject("Piece", wallObject);
      // Centres 2 m apart and widths of 1.8 m leave gaps of 0.2 m, so the freed pieces do not
      // start in contact.
      piece.GetTransform().SetLocalPosition({float(i - 1) * 2.0f, 0.5f, 1.0f});
      piece.AddComponent<BoxCollider>(Vec3{1.8f, 1.0f, 0.5f});
      Rigidbody& rb = piece.AddComponent<Rigidbody>();
      rb.SetKinematic(true);
      pieces.push_back(&rb);
      w.walls.push_back(&piece);
    }
  };
  Play();
  // Kinematic pieces ignore gravity, so after half a second they must still be at their built
  // height.
  Run(0.5f);
  const float standing = pieces[0]->Position().y;
  EXPECT_NEAR(standing, Ahead(level, 10.0f).y + 0.5f, 1e-4f) << "held until hit";

  // The volume is 3 m deep, so its near face is at 8.5 m and the nose enters it after 6.5 m of
  // driving.
  DriveFor(9.0f);  // into the wall's volume, short of the pieces
  for (Rigidbody* p : pieces) EXPECT_FALSE(p->IsKinematic());
  EXPECT_TRUE(wallObject->GetComponent<AudioSource>()->IsPlaying());
  Run(0.5f);
  for (Rigidbody* p : pieces) EXPECT_LT(p->Position().y, standing - 0.5f) << "falling";
  EXPECT_FALSE(s.gm->win) << "a wall is never a finish line";
}

// The helicopter is a solid body and not a trigger, so a physical contact has to set off the
// changes to the camera and to the body's mass and drag.
TEST_F(PickupsTest, TheHelicopterTakesTheCameraAndAHeavyDampedBody) {
  Rigidbody* heli = nullptr;
  build = [&](Scene& scene) {
    Object& o = scene.CreateObject("Helicopter");
    o.SetTag("Helicopter");
    o.GetTransform().SetPosition(Ahead(level, 6.0f));
    o.AddComponent<BoxCollider>(Vec3{2.0f});
    heli = &o.AddComponent<Rigidbody>();
    heli->SetUseGravity(false);
  };
  Play();
  DriveFor(5.0f, 10.0f);
  EXPECT_EQ(chaseCamera->target.Get(), &heli->GetObject());
  EXPECT_FLOAT_EQ(chaseCamera->distance, 20.0f);
  EXPECT_FLOAT_EQ(chaseCamera->height, 5.8f);
  EXPECT_FLOAT_EQ(heli->Mass(), 50.0f);
  EXPECT_FLOAT_EQ(heli->Drag(), 3.0f);
}

}  // namespace
}  // namespace sr
