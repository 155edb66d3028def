#pragma once
// A small gameplay scene for level-play tests: every level root, start point and list entry
// the level manager reads, two vehicles, the HUD, the pause, result and rate panels, the
// timer and the cameras, all as a real gameplay scene lays them out (a scene builder can
// mirror BuildLevelPlayScene). The test base registers it as scene 2 beside a start-up scene
// (0) and an empty menu (1), with an in-memory store, the null audio output, the in-process
// ad services and a recording address opener.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/storage/kv_store.h"
#include "platform/ad_services.h"
#include "tests/support/recording_url_opener.h"

namespace sr {

class AudioSource;
class GameManager;
class Image;
class Text;
class TimerCountDown;
class camerroate;

/// Numbers of the fixture scene.
struct LevelPlayOptions {
  /// Time limit of every career level (seconds); level k gets this + k.
  float careerTime = 120.0f;
  /// Reward of career level k: this + k.
  int careerReward = 100;
  /// Reward of the mode-1 and coins-mode levels (scene values).
  int singleLevelReward = 500;
  int totalcheckpoint = 10;
  int numOfiteration = 4;
  float rate = 0.25f;
  /// Start the lights when the level starts.
  bool lightsOnStart = true;
};

/// The fixture's objects, refilled at each load of the scene.
struct LevelPlayScene {
  GameManager* gm = nullptr;
  TimerCountDown* timer = nullptr;
  std::vector<Object*> levels;
  std::vector<Object*> startPoints;
  std::vector<Object*> environment;
  std::vector<Object*> vehicles;
  Object* hud = nullptr;
  Object* pausePanel = nullptr;
  Object* completePanel = nullptr;
  Object* failPanel = nullptr;
  Object* ratePanel = nullptr;
  Object* adscaller = nullptr;
  std::vector<Object*> completeButtons;
  Text* coinsText = nullptr;
  Text* checkspoint = nullptr;
  Text* countText = nullptr;
  Text* timerText = nullptr;
  Text* wintimertext = nullptr;
  Text* rewardtex = nullptr;
  Text* coinscollectreward = nullptr;
  Text* totallevelsreward = nullptr;
  Text* levelfailcoin = nullptr;
  Text* levelfailtotalcoin = nullptr;
  Image* damageBar = nullptr;
  AudioSource* coinsSource = nullptr;
  Object* cameraRig = nullptr;
  Object* maincam = nullptr;
  Object* movecamer = nullptr;
  Object* newcam = nullptr;
  Object* pointer = nullptr;
  Object* followcheckpoint = nullptr;
  Component* aiDriver = nullptr;
};

/// Builds the fixture scene into `scene` (inside its build step) and fills in `out`.
void BuildLevelPlayScene(Scene& scene, const LevelPlayOptions& options, LevelPlayScene& out);

class LevelPlayTest : public ::testing::Test {
 protected:
  static constexpr int kGameplay = 2;

  LevelPlayTest();
  ~LevelPlayTest() override;

  /// Loads the gameplay scene now with the stored choices.
  void LoadLevel();
  /// Runs `seconds` of scaled time at 60 frames a second.
  void Run(float seconds) { engine.RunSeconds(seconds); }
  int Int(const std::string& key, int fallback = 0) const { return store->GetInt(key, fallback); }
  void SetInt(const std::string& key, int value) { store->SetInt(key, value); }
  /// Build index of the running scene.
  int SceneIndex() { return engine.Scenes().Active().BuildIndex(); }

  std::unique_ptr<KvStore> store = KvStore::OpenInMemory();
  Engine engine;
  AudioSystem audio{AudioSettings{AudioOutput::Null}};
  AdServices ads{AdSettings{}};
  test::RecordingUrlOpener opener;
  LevelPlayOptions options;
  LevelPlayScene s;
};

}  // namespace sr
