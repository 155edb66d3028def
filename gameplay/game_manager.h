#pragma once
// The one controller of the gameplay scene. At set-up it reads the player's choices from the
// saved game state, activates the chosen level, its environment and the vehicle, and prepares
// the HUD; during play it keeps the checkpoint counter, switches to the victory view once the
// level is won, and carries out the pause and result-panel controls. It also runs the start
// lights, the play-time bookkeeping and the two result sequences with their coin count-ups.
// Every other gameplay component reaches it through `instance`.
//
// Index of this header: scene data, state, operations (set-up and frame, controls, rewarded
// video, start lights and play time, results). The list of scene references a gameplay scene
// must fill in is gameplay/gameplay_scene_check.h.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "platform/video_ads.h"

namespace sr {

class AudioSource;
class Image;
class Material;
class Text;
class TrackInfo;

class GameManager : public Behaviour {
 public:
  /// Level indices: 0..24 career, then the single level of mode 1 and of the coins mode.
  static constexpr int kCareerLevels = 25;
  static constexpr int kModeOneLevel = 25;
  static constexpr int kCoinsModeLevel = 26;
  /// Career progress is raised only while it is at most this.
  static constexpr int kProgressCap = 18;
  /// `Next()` moves on only from a level index at most this.
  static constexpr int kLastLevelWithNext = 18;
  /// Coins each counted pickup adds to the panels' totals.
  static constexpr int kCoinsPerPickup = 25;
  /// Coins a finished rewarded video pays once asked for.
  static constexpr int kVideoReward = 300;
  /// Build index of the menu scene.
  static constexpr int kMenuScene = 1;

  /// The level manager of the running gameplay scene, set at set-up and cleared when it goes;
  /// null outside the gameplay scene.
  static GameManager* instance;

  // ---- Scene data (filled in by the scene builder; the code never assigns these) ----------

  Object* pausePanel = nullptr;
  /// The in-play HUD with its driving controls.
  Object* gameplayPanel = nullptr;
  Object* missionFailPanel = nullptr;
  Object* missionCompletePanel = nullptr;
  /// Carries an ad placement; activated just before a result-panel control leaves the level.
  Object* adscaller = nullptr;
  /// Every player vehicle, indexed by "CurrentVehicle".
  std::vector<Object*> vehicles;
  /// Level roots by level index: 0..24 career, 25 mode 1, 26 coins mode.
  std::vector<Object*> levels;
  /// Start point of each level, by level index.
  std::vector<Object*> playerpos;
  /// Start heading of each level (yaw, degrees), by level index.
  std::vector<float> playerroat;
  /// Time limit of each career level (seconds), by level index.
  std::vector<float> leveltime;
  /// Coin reward of each career level, by level index.
  std::vector<int> levelsreward;
  /// The two environment objects shared by several career levels.
  std::vector<Object*> environment;
  /// HUD coin balance.
  Text* coinsText = nullptr;
  /// HUD checkpoint counter.
  Text* checkspoint = nullptr;
  /// Checkpoints that complete a level.
  int totalcheckpoint = 0;
  /// HUD damage bar; fill 1 is intact.
  Image* vehiclesdemagebarfilling = nullptr;
  /// Carries the level timer (TimerCountDown).
  Object* timerobj = nullptr;
  /// Main camera; carries the car-controller kit's camera component.
  Object* maincam = nullptr;
  /// Victory-view camera with an orbit component (an OrbitView: camerroate).
  Object* movecamer = nullptr;
  /// Second orbit camera (explosion and slow-motion views). Set by `camactive` when it
  /// starts; a weak handle because the slow-motion gate destroys it.
  ObjectRef newcam;
  /// What the checkpoint pointer (`follow`) turns to.
  Object* followcheckpoint = nullptr;
  /// Race track description and laps per race.
  TrackInfo* trackInfo = nullptr;
  int totalLaps = 0;
  /// AI driver components, enabled at the start signal.
  std::vector<Component*> aiVehicles;
  /// Lap banner, hidden by the player vehicle controller.
  Text* lapTextAnim = nullptr;
  /// Materials of the start-light lamps (their "_Color" is set).
  std::shared_ptr<Material> lightsMatRed;
  std::shared_ptr<Material> lightsMatGreen;
  /// Countdown text; an animation on the same object restarts for each new text.
  Text* countText = nullptr;
  /// Complete panel: level reward, counted pickups, counting-up total.
  Text* rewardtex = nullptr;
  Text* coinscollectreward = nullptr;
  Text* totallevelsreward = nullptr;
  /// Failed panel: coins from counted pickups, counting-up total.
  Text* levelfailcoin = nullptr;
  Text* levelfailtotalcoin = nullptr;
  /// Count-up steps of the result panels' totals.
  int numOfiteration = 10;
  /// Seconds between count-up steps (scaled time).
  float rate = 0.1f;
  /// Coin sound, playing while a count-up runs.
  AudioSource* coinsSource = nullptr;
  /// Controls of the complete panel, shown once its count-up has finished.
  std::vector<Object*> button;
  /// The rate prompt with its rate, no and later controls.
  Object* Rateuspanel = nullptr;
  /// Coin reward of the level being played; set-up overwrites it for career levels, levels
  /// 25 and 26 keep the scene's value.
  int levelreward = 0;
  /// File name stem of screenshots (P key).
  std::string ss = "Screenshot";
  /// The store page the rate prompt opens: this + the application's identifier.
  std::string storeAddress = "market://details?id=";
  /// The application's own identifier.
  std::string applicationId = "com.oxbow17.skyramp";
  /// Start `LightsAnim()` when the level starts (the scene's choice of what starts it).
  bool lightsOnStart = true;

  // ---- State --------------------------------------------------------------------------------

  int currentVehicle = 0;
  /// Active level index, 0..26.
  int currentLevel = 0;
  /// Block offset of the career levels; always 0 (career index = "LevelNo" + 25 x this).
  int currentMode = 0;
  /// The active vehicle; null when "CurrentVehicle" names no vehicle of the scene.
  Object* vehicleObj = nullptr;
  /// Time limit of the level (seconds); 1 in the count-up levels.
  float totalTime = 0.0f;
  /// The level is won; completion pending or done.
  bool win = false;
  /// The level is lost or locked; forced back to false every frame while `win` holds.
  bool gameover = false;
  /// A result sequence has started; later result calls do nothing.
  bool isGameOver = false;
  /// The victory view has been set up.
  bool awaisdone = false;
  int CollectCheckPoint = 0;
  /// Counted coins picked up in this level.
  int CollectCoins = 0;
  /// 1 once the player asked for a rewarded video that pays coins; never reset in a level.
  int currentReward = 0;
  /// Coin balance at set-up.
  int startcoins = 0;
  /// Game time (whole seconds) of set-up, moved on by each play-time addition.
  int startTime = 0;
  /// The shared 1-second wait of the completion sequence.
  WaitSeconds waitHalfSec{1.0f};
  /// Running count-up total.
  int tempMoney = 0;
  /// Completions in this load not yet added to the stored rate counter.
  int rateuscounter = 0;
  /// Coins gained in the level before its reward.
  int levelEarning = 0;

  // ---- Set-up and frame -------------------------------------------------------------------

  /// Set-up: builds the level from the saved choices.
  void OnCreate() override;
  /// Starts the start lights when `lightsOnStart`.
  void Start() override;
  /// Screenshot key, checkpoint counter, victory view.
  void Update() override;
  /// The scene is going: adds the play time since the last addition.
  void OnDestroy() override;

  // ---- Controls ---------------------------------------------------------------------------

  /// Freezes the game (time scale 0), mutes, shows the pause panel, parks the vehicle.
  void Pause();
  /// Undoes Pause; the volume comes from the settings.
  void Resume();
  /// Result panels: activates `adscaller` and reloads the gameplay scene.
  void Restart();
  /// Pause panel: reloads the gameplay scene, with the time scale back at 1.
  void Restartp();
  /// Complete panel: stores the next career level (from a level index of at most 18), then
  /// as Restart().
  void Next();
  /// Result panels: activates `adscaller` and loads the menu.
  void Home();
  /// Pause panel: loads the menu.
  void Homep();
  /// Lifts the vehicle 1.5 m and sets it upright, facing where it faced.
  void reset();
  /// Victory view: the orbit camera circles the vehicle, HUD and fail panel hidden.
  void done();

  // ---- Rewarded video ---------------------------------------------------------------------

  /// Free-coins control: asks for a paying video.
  void BuyCoinPack1();
  /// Shows the video network's "rewardedVideo", else an AppLovin rewarded ad, else nothing.
  void ShowRewardedAd();
  /// Result of the video network's video.
  void HandleShowResult(ShowResult result);
  /// Pays 300 coins when a paying video was asked for.
  void RewardUser();

  // ---- Start lights and play time ---------------------------------------------------------

  /// The 3-2-1-Go start sequence (6 s of scaled time).
  Routine LightsAnim();
  /// Adds the play time since the last addition to "GameTime"; achievements 1 and 3.
  void CalculateGameTime();

  // ---- Results ----------------------------------------------------------------------------

  /// Completion sequence; only the first result call of a load counts.
  void MissionComplete();
  /// Failure sequence; only the first result call of a load counts.
  void MissionFail();
  /// Vehicle destroyed: explosion view, then MissionFail() 3 s later (not once won).
  void blasteffect();
  /// The level held as Pause() holds it, but with no pause panel (a full-screen ad covers the
  /// game): time stopped, listener silent, HUD hidden, vehicle deactivated.
  void Suspend();
  /// Back from Suspend(): time and listener volume as Resume() gives them, the vehicle
  /// active again and the HUD shown when `showHud` (it was shown when suspended).
  void Unsuspend(bool showHud);
  /// Count-up on the complete panel, then the level reward is banked.
  Routine AddCoins(int moneyAdd);
  /// Count-up on the failed panel.
  Routine AddCoins1(int moneyAdd);
  /// Rate prompt: rate now (opens the store page), never, later.
  void rateus();
  void rateusno();
  void rateuslater();

 private:
  void ChooseLevel();
  void PlaceVehicle();
  void ShowCheckpoints();
  Routine CompletionRoutine();
  Routine FailureRoutine();
  Routine CountUp(int moneyAdd, Text* total, bool bankReward);
  void AwardAchievements(int progress) const;
  // Stores a completed level's results (play time, earnings, achievements 0 and 5, the rate
  // count) from the balance `money` read before the pay-out; true when the rate prompt is due.
  bool StoreResults(int money);
  void ListenerVolume(float volume) const;
  float SettingsVolume() const;
  void ReloadLevel();

  // Last checkpoint counter shown, so the text is rebuilt only when it changes.
  int shownCheckpoints_ = -1;
  int shownTotal_ = -1;
  bool shownPlain_ = false;
};

}  // namespace sr
