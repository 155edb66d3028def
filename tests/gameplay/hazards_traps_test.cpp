// Spike traps, slow-motion gates, track spawners, the objective banner and the small
// level props, with real bodies and trigger volumes where they meet the vehicle.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "cameras/camerroate.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/clip_synth.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/material.h"
#include "engine/ui/ui_animation.h"
#include "gameplay/damageeffect.h"
#include "gameplay/destroy_after.h"
#include "gameplay/explosion_force.h"
#include "gameplay/game_manager.h"
#include "gameplay/newpath.h"
#include "gameplay/objective.h"
#include "gameplay/prop_animation.h"
#include "gameplay/slowmotions.h"
#include "gameplay/spikes_ceiling.h"
#include "gameplay/spikes_death.h"
#include "gameplay/water_move.h"
#include "saved/saved_keys.h"
#include "tests/gameplay/hazards_fixture.h"

namespace sr {
namespace {

using TrapsTest = HazardsTest;

// The spawn is 5 m behind the start, so the car is driven into the trap, put back and driven
// again. Three passes show that the trap does not switch itself off after firing.
TEST_F(TrapsTest, SpikesPutThePlayerBackAtTheSpawnEveryTime) {
  UiAnimation* fade = nullptr;
  Vec3 spawn{0.0f};
  build = [&](Scene& scene) {
    spawn = Ahead(level, -5.0f);
    Object& spawnPoint = scene.CreateObject("Spawn");
    spawnPoint.GetTransform().SetPosition(spawn);
    Object& red = scene.CreateObject("FadeRed", s.hud);
    fade = &red.AddComponent<UiAnimation>();
    UiClip clip;
    clip.name = "Fade";
    clip.duration = 1.0f;
    clip.animateAlpha = true;
    fade->clips.push_back(clip);
    SpikesDeath& trap =
        Volume(scene, level, "Spikes", "Untagged", Ahead(level, 10.0f)).AddComponent<SpikesDeath>();
    trap.FadeRed = fade;
    trap.Spawn = &spawnPoint;
  };
  Play();
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass);
    // Stop() empties the current clip name, so each pass shows that the fade is played anew.
    fade->Stop();
    // The trap's near face is at 9.5 m and the nose leads by 2 m, so it fires with the car's
    // centre at 7.5 m, which is 12.5 m from the spawn. Passing 12 m is thus just before it fires,
    // when the fade must not have started.
    ASSERT_TRUE(DriveUntil([&] { return glm::length(body->Position() - spawn) > 12.0f; }));
    EXPECT_EQ(fade->CurrentClip(), "");
    ASSERT_TRUE(DriveUntil([&] { return glm::length(body->Position() - spawn) < 0.5f; }));
    EXPECT_EQ(fade->CurrentClip(), "Fade");
  }
}

TEST_F(TrapsTest, ACeilingTrapFiresOnce) {
  SpikesCeiling* trap = nullptr;
  PropAnimation* spikes = nullptr;
  AudioSource* sound = nullptr;
  build = [&](Scene& scene) {
    Object& v = Volume(scene, level, "Ceiling", "Untagged", Ahead(level, 10.0f));
    trap = &v.AddComponent<SpikesCeiling>();
    sound = &v.AddComponent<AudioSource>();
    sound->clip = ClipSynth().Coin();
    Object& s = scene.CreateObject("Spikes", &v);
    spikes = &s.AddComponent<PropAnimation>();
    PropClip drop;
    drop.name = "Enable";
    drop.duration = 0.5f;
    drop.animatePosition = true;
    drop.positionFrom = {0.0f, 3.0f, 0.0f};
    drop.positionTo = {0.0f, 1.0f, 0.0f};
    spikes->clips.push_back(drop);
    trap->SpikesCeilingAnimator = spikes;
  };
  Play();
  EXPECT_TRUE(trap->On);
  DriveFor(15.0f);
  EXPECT_FALSE(trap->On);
  EXPECT_TRUE(sound->IsPlaying());
  EXPECT_EQ(spikes->CurrentClip(), "Enable");
  Run(1.0f);
  EXPECT_NEAR(spikes->GetTransform().LocalPosition().y, 1.0f, 1e-5f) << "the spikes came down";

  // Back through it: nothing more.
  sound->Stop();
  // The first drive carried the tail clear of the volume, so coming back makes a new entry, which
  // the trap must ignore.
  body->SetPosition(Ahead(level, 0.0f));
  DriveFor(15.0f);
  EXPECT_FALSE(sound->IsPlaying());
  EXPECT_FALSE(spikes->IsPlaying());
  // The second half of the first drive, the 1 s wait and the second drive make about 2.1 s since
  // the firing, so 8.5 s more passes the 10 s mark.
  Run(8.5f);
  // Looked up through the parent, because `trap` points at a component that has been removed by
  // now.
  EXPECT_EQ(spikes->GetObject().Parent()->GetComponent<SpikesCeiling>(), nullptr)
      << "removed 10 s after firing";
}

TEST_F(TrapsTest, ASlowMotionGateShowsTheOrbitViewOnce) {
  slowmotions* slow = nullptr;
  build = [&](Scene& scene) {
    slow = &car->AddComponent<slowmotions>();
    Volume(scene, level, "Gate", "Slow", Ahead(level, 8.0f));
    Volume(scene, level, "Gate2", "Slow", Ahead(level, 60.0f));
  };
  Play();
  GameManager& gm = *s.gm;
  // A plain pointer for the checks while the camera lives; once it is destroyed, only the handle
  // gm.newcam may be asked.
  Object* orbit = gm.newcam.Get();
  ASSERT_EQ(orbit, s.newcam);
  DriveFor(10.0f);
  EXPECT_TRUE(orbit->ActiveSelf());
  EXPECT_EQ(orbit->GetComponent<camerroate>()->Player, car);
  EXPECT_TRUE(slow->slowmotion);
  // The game clock keeps its normal rate while the orbit view is shown.
  EXPECT_EQ(engine.GetTime().TimeScale(), 1.0f);
  Run(2.8f);
  EXPECT_EQ(gm.newcam.Get(), nullptr) << "the orbit camera is gone";
  EXPECT_FALSE(slow->slowmotion);
  EXPECT_FALSE(slow->Enabled());
  // From about 10 m this drive ends near 65 m, through the second gate at 60 m, by which time the
  // component is disabled.
  DriveFor(55.0f, 30.0f);
  EXPECT_FALSE(slow->slowmotion) << "a second gate shows nothing";
}

TEST_F(TrapsTest, APathSpawnerAddsItsPieceOnceForThePlayer) {
  int made = 0;
  Object* place = nullptr;
  Object* piece = nullptr;
  build = [&](Scene& scene) {
    made = 0;
    place = &scene.CreateObject("NextPiecePlace");
    // The place is turned 45 degrees and the piece turns itself 90, so the zero angles checked
    // below can come from neither.
    place->GetTransform().SetPositionAndRotation({5.0f, 0.0f, 100.0f}, QuatFromEuler({0, 45, 0}));
    newpath& spawner =
        Volume(scene, level, "Spawner", "Untagged", Ahead(level, 8.0f)).AddComponent<newpath>();
    spawner.pos = place;
    spawner.perfeb = [&](Scene& into, Object* parent) -> Object& {
      ++made;
      piece = &into.CreateObject("TrackPiece", parent);
      piece->AddComponent<BoxCollider>(Vec3{8.0f, 0.5f, 20.0f});
      piece->GetTransform().SetEulerAngles({0, 90, 0});
      return *piece;
    };
  };
  Play();
  // Same car, same path, other tag: this pass must neither spawn nor use up the single spawn.
  car->SetTag("Untagged");
  DriveFor(12.0f);
  EXPECT_EQ(made, 0) << "only the player";
  car->SetTag("Player");
  // At 12 m the tail is at 10 m, past the volume's far face at 8.5 m, so each jump back to the
  // start gives a fresh entry.
  body->SetPosition(Ahead(level, 0.0f));
  DriveFor(12.0f);
  body->SetPosition(Ahead(level, 0.0f));
  DriveFor(12.0f);
  ASSERT_EQ(made, 1) << "once";
  EXPECT_EQ(piece->Parent(), nullptr);
  EXPECT_NEAR(glm::length(piece->GetTransform().Position() - Vec3{5.0f, 0.0f, 100.0f}), 0.0f,
              1e-5f);
  EXPECT_NEAR(glm::length(piece->GetTransform().EulerAngles()), 0.0f, 1e-3f) << "unrotated";
  EXPECT_TRUE(piece->GetComponent<BoxCollider>()->InWorld());
}

TEST_F(TrapsTest, TheObjectiveBannerShowsTheModesTextThenTheControls) {
  struct Case {
    int mode;
    int coinsMode;
    size_t shown;
  };
  // Mode 1 shows text 0 even with the coins flag set. In mode 2 the flag decides between text 2
  // and text 1, and mode 0 shows text 1 despite the flag.
  for (const Case c : {Case{1, 1, 0}, Case{2, 1, 2}, Case{2, 0, 1}, Case{0, 1, 1}}) {
    SCOPED_TRACE(testing::Message() << c.mode << "/" << c.coinsMode);
    objective* banner = nullptr;
    Object* controls = nullptr;
    build = [&](Scene& scene) {
      Object& b = scene.CreateObject("Objective", scene.Find("Canvas"));
      banner = &b.AddComponent<objective>();
      banner->time = 3.0f;
      for (int i = 0; i < 3; ++i) {
        banner->text.push_back(&scene.CreateObject("Text", &b));
        banner->text.back()->SetActive(false);
      }
      controls = &scene.CreateObject("Controls", s.hud);
      controls->SetActive(false);
      banner->controls = controls;
    };
    // Written directly, because Play() ties the coins flag to mode 2 and could not produce 1/1,
    // 2/0 or 0/1.
    SetInt(std::string(keys::kMode), c.mode);
    SetInt(std::string(keys::kCoinsMode), c.coinsMode);
    LoadLevel();
    engine.Frame(1.0f / 60.0f);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(banner->text[i]->ActiveSelf(), i == c.shown) << i;
    // With `time` at 3 s, the banner is still up after 2.9 s and gone after 3.1 s.
    Run(2.9f);
    EXPECT_TRUE(banner->GetObject().ActiveSelf());
    Run(0.2f);
    EXPECT_FALSE(banner->GetObject().ActiveSelf());
    EXPECT_TRUE(controls->ActiveSelf());
  }
}

TEST_F(TrapsTest, SmallPropsBlastSelfDestructFlowAndReportPanels) {
  Rigidbody* near = nullptr;
  Rigidbody* far = nullptr;
  Object* blast = nullptr;
  MaterialPtr water = Material::Create("Water");
  build = [&](Scene& scene) {
    // Two crates beside a blast made at run time (like an effect from a template).
    auto crate = [&](const char* name, Vec3 at) {
      Object& o = scene.CreateObject(name);
      o.GetTransform().SetPosition(at);
      o.AddComponent<SphereCollider>(0.5f);
      Rigidbody& rb = o.AddComponent<Rigidbody>();
      rb.SetUseGravity(false);
      return &rb;
    };
    // The blast will be at x = 50, so the crates are 2 m and 6 m away, one inside and one outside
    // its 5 m radius.
    near = crate("Near", {52.0f, 0.5f, 0.0f});
    far = crate("Far", {56.0f, 0.5f, 0.0f});
    scene.CreateObject("Water").AddComponent<WaterMove>().material = water;
    // A hood panel in the car's path.
    Object& hood = scene.CreateObject("Hood");
    hood.SetTag("hood");
    hood.GetTransform().SetPosition(Ahead(level, 6.0f));
    hood.AddComponent<BoxCollider>(Vec3{1.0f});
    car->AddComponent<damageeffect>();
  };
  Play();
  Run(0.5f);
  {
    Scene::BuildScope make(engine.Scenes().Active());
    blast = &engine.Scenes().Active().CreateObject("Blast");
    blast->GetTransform().SetPosition({50.0f, 0.5f, 0.0f});
    blast->AddComponent<ExplosionForce>();
    blast->AddComponent<destroyAfter>();
  }
  Run(0.1f);
  EXPECT_GT(near->Velocity().x, 0.0f) << "pushed away from the blast";
  EXPECT_EQ(far->Velocity(), Vec3(0.0f)) << "beyond the 5 m radius";
  // Brings the blast's age to 4.8 s; the next 0.3 s takes it past its 5 s life.
  Run(4.7f);
  EXPECT_FALSE(blast->IsDestroyed());
  Run(0.3f);
  EXPECT_EQ(engine.Scenes().Active().Find("Blast"), nullptr) << "gone after 5 s";

  const auto now = float(engine.GetTime().GameTime());
  Vec2 offset = water->GetTextureOffset("_MainTex");
  // The offset moves by 0.9 each second and is not wrapped at 1, so it is near 5 by now; the
  // tolerance of 0.03 is about two frames of movement.
  EXPECT_NEAR(offset.x, now * 0.9f, 0.03f);
  EXPECT_NEAR(offset.y, -now * 0.9f, 0.03f);

  Log::Capture log;
  // The panel is solid and has no rigidbody, so it can block the car short of 8 m, and the 1 s
  // limit then ends the drive. Pressing on the panel must still give just one report.
  DriveFor(8.0f, 10.0f, 1.0f);
  EXPECT_EQ(log.Count("1"), 1) << "a hood panel is reported";
}

}  // namespace
}  // namespace sr
