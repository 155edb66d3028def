/*
 * Builds a level from the saved choices, then carries it to exactly one result and stores what it
 * earned. OnCreate() must fix the level index before the vehicle is placed, since the per-level
 * lists are read by that index. MissionComplete() and MissionFail() share the `isGameOver` latch,
 * so the first of them wins, and each hands over to a routine that waits, opens its panel and
 * counts the coins up. Controls that leave the level only load a scene; what has to survive goes
 * through SavedState first. Missing scene references are mostly skipped or logged, so a gap in the
 * scene data does not stop the level.
 */
#include "gameplay/game_manager.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include <fmt/format.h>

#include "ads/rewarded_video.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/material.h"
#include "engine/storage/kv_store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_animation.h"
#include "gameplay/level_kits.h"
#include "gameplay/orbit_view.h"
#include "gameplay/timer_count_down.h"
#include "platform/ad_applovin.h"
#include "platform/url_escape.h"
#include "platform/url_opener.h"
#include "saved/saved_state.h"

namespace sr {

GameManager* GameManager::instance = nullptr;

namespace {

void SetActive(Object* o, bool active) {
  if (o) o->SetActive(active);
}

void Show(Text* text, int value) {
  if (text) text->SetText(std::to_string(value));
}

// Element `index` of a scene list, or null with an error line naming the list.
template <class T>
const T* At(const std::vector<T>& list, int index, std::string_view what) {
  // The pointer leads into the caller's list, so it holds only while that list is not resized. An
  // entry that exists may itself be a null object; this check covers the index alone.
  if (index >= 0 && index < int(list.size())) return &list[size_t(index)];
  Log::Error("GameManager: {} has no entry {} (it has {})", what, index, list.size());
  return nullptr;
}

// Shared environment object of each career level: 0, 1, or -1 where the level carries its
// own surroundings.
constexpr int kEnvironmentOf[GameManager::kCareerLevels] = {
    0, 0, -1, 0, -1, 0, 0, -1, 0, -1, 0, -1, 1, 1, -1, 1, 1, -1, 1, -1, 1, -1, 1, -1, 0};

void Orbit(Object* camera, Object* target) {
  if (!camera) return;
  if (auto* orbit = camera->GetComponent<OrbitView>())
    orbit->Circle(target);
  else
    Log::Error("GameManager: camera \"{}\" has no camerroate", camera->Name());
}

}  // namespace

// ---- Set-up and frame ---------------------------------------------------------------------

void GameManager::OnCreate() {
  Engine& engine = GetEngine();
  SavedState saved = SavedState::Of(*this);

  if (vehiclesdemagebarfilling) vehiclesdemagebarfilling->SetFillAmount(1.0f);
  CollectCoins = 0;
  CollectCheckPoint = 0;
  win = gameover = awaisdone = false;
  // Whole seconds only: the fraction is cut off here and in CalculateGameTime() alike, so
  // differences between the two stay whole.
  startTime = int(engine.GetTime().GameTime());

  instance = this;
  LevelKits::SetMobileControlMode(*this, LevelKits::kTouchButtons);
  ListenerVolume(SettingsVolume());

  // Baseline for the level's earnings: StoreResults() subtracts it from the balance at completion.
  startcoins = saved.GetInt(keys::kCoins, 0);
  Show(coinsText, startcoins);
  saved.SetInt(keys::kSceneNo, 2);
  engine.GetTime().SetTargetFrameRate(60);

  currentVehicle = saved.GetInt(keys::kCurrentVehicle, 0);
  Log::Info("{}", currentVehicle);
  // A stored index outside the list leaves `vehicleObj` null after an error line, which is why
  // later uses of the vehicle test for null.
  const auto* vehicle = At(vehicles, currentVehicle, "vehicles");
  vehicleObj = vehicle ? *vehicle : nullptr;

  // This order matters: ChooseLevel() sets `currentLevel`, PlaceVehicle() looks up the start point
  // with it, and the vehicle is activated only once it stands there.
  ChooseLevel();
  PlaceVehicle();
  SetActive(vehicleObj, true);
}

void GameManager::ChooseLevel() {
  SavedState saved = SavedState::Of(*this);
  const int mode = saved.GetInt(keys::kMode, 0);
  const int coinsMode = saved.GetInt(keys::kCoinsMode, 0);
  // Mode 1 takes precedence over the coins flag, and the coins level needs both values: mode 2
  // with the flag at 0 falls through to the career levels. Returning early keeps the scene's
  // `levelreward` and activates no shared environment.
  if (mode == 1 || (coinsMode == 1 && mode == 2)) {
    totalTime = 1.0f;
    currentLevel = mode == 1 ? kModeOneLevel : kCoinsModeLevel;
    if (const auto* level = At(levels, currentLevel, "levels")) SetActive(*level, true);
    return;
  }
  // With "LevelNo" 3 and `currentMode` 0 the index is 3 + 25 x 0 = 3.
  currentLevel = saved.GetInt(keys::kLevelNo, 0) + kCareerLevels * currentMode;
  if (const float* limit = At(leveltime, currentLevel, "leveltime")) totalTime = *limit;
  if (const int* reward = At(levelsreward, currentLevel, "levelsreward")) levelreward = *reward;
  // kEnvironmentOf is a plain array of 25 entries without a check of its own, so the index must be
  // proved in range before the next line reads it. An index outside leaves no level active.
  if (currentLevel < 0 || currentLevel >= kCareerLevels) return;
  // Level 12 maps to environment 1, while level 2 maps to -1 and skips the lookup, so no false
  // error is logged for it.
  if (int env = kEnvironmentOf[currentLevel]; env >= 0)
    if (const auto* e = At(environment, env, "environment")) SetActive(*e, true);
  if (const auto* level = At(levels, currentLevel, "levels")) SetActive(*level, true);
}

void GameManager::PlaceVehicle() {
  if (!vehicleObj) return;
  const auto* start = At(playerpos, currentLevel, "playerpos");
  const float* heading = At(playerroat, currentLevel, "playerroat");
  Transform& t = vehicleObj->GetTransform();
  if (start && *start) t.SetPosition((*start)->GetTransform().Position());
  // Only the yaw is replaced; the pitch and roll the vehicle has in the scene are kept.
  if (heading) {
    Vec3 euler = t.LocalEulerAngles();
    t.SetLocalEulerAngles({euler.x, *heading, euler.z});
  }
}

void GameManager::Start() {
  if (lightsOnStart) StartRoutine(LightsAnim());
}

void GameManager::Update() {
  if (GetEngine().GetInput().GetKeyDown(Key::P)) LevelKits::SaveScreenshot(*this, ss + ".png");
  ShowCheckpoints();
  // This block runs on every frame after the win, so the camera is kept detached and `gameover`
  // cannot stick. `awaisdone` limits the switch to the victory view to one time.
  if (win) {
    gameover = false;
    if (maincam) {
      LevelKits::CameraThirdPerson(*maincam);
      maincam->SetParent(nullptr);
    }
    if (!awaisdone) {
      awaisdone = true;
      done();
    }
  }
}

void GameManager::ShowCheckpoints() {
  if (!checkspoint) return;
  // In mode 1 the total is not shown, so a change of it does not count. The remembered count
  // starts at -1, which makes the first frame draw even at 0 checkpoints. With 3 of 8 the text is
  // "03/08", in mode 1 just "3".
  const bool plain = SavedState::Of(*this).GetInt(keys::kMode, 0) == 1;
  // Rebuilt only on a change: the counter is redrawn every frame.
  if (plain == shownPlain_ && CollectCheckPoint == shownCheckpoints_ &&
      (plain || totalcheckpoint == shownTotal_))
    return;
  shownPlain_ = plain;
  shownCheckpoints_ = CollectCheckPoint;
  shownTotal_ = totalcheckpoint;
  checkspoint->SetText(plain ? std::to_string(CollectCheckPoint)
                             : fmt::format("{:02}/{:02}", CollectCheckPoint, totalcheckpoint));
}

void GameManager::OnDestroy() {
  // Leaving the scene adds the time since the last addition (the result panel's time).
  if (GetEngine().Service<KvStore>()) CalculateGameTime();
  // If another manager has already put itself here, its pointer must survive the end of this one.
  if (instance == this) instance = nullptr;
}

void GameManager::done() {
  Orbit(movecamer, vehicleObj);
  SetActive(movecamer, true);
  SetActive(gameplayPanel, false);
  SetActive(missionFailPanel, false);
}

// ---- Controls -----------------------------------------------------------------------------

float GameManager::SettingsVolume() const {
  SavedState saved = SavedState::Of(*this);
  // `||` binds tighter than `?:`, so either setting being 1 gives full volume. Settings never
  // stored read as 0 and give silence.
  return saved.GetInt(keys::kSound, 0) == 1 || saved.GetInt(keys::kMusic, 0) == 1 ? 1.0f : 0.0f;
}

void GameManager::ListenerVolume(float volume) const {
  if (auto* audio = GetEngine().Service<AudioSystem>()) audio->SetListenerVolume(volume);
}

// With the time scale at 0, waits in scaled time stand still too, so a pause during the countdown
// or a count-up picks up where it stopped.
void GameManager::Pause() {
  GetEngine().GetTime().SetTimeScale(0.0f);
  ListenerVolume(0.0f);
  SetActive(pausePanel, true);
  SetActive(gameplayPanel, false);
  SetActive(vehicleObj, false);
}

// Shows the HUD whatever its state before the pause; GameplayFocusPause hides it again on its next
// update if it was hidden when the focus went.
void GameManager::Resume() {
  GetEngine().GetTime().SetTimeScale(1.0f);
  SetActive(pausePanel, false);
  SetActive(gameplayPanel, true);
  SetActive(vehicleObj, true);
  ListenerVolume(SettingsVolume());
  LevelKits::PlayClick(*this);
}

void GameManager::Suspend() {
  GetEngine().GetTime().SetTimeScale(0.0f);
  ListenerVolume(0.0f);
  SetActive(gameplayPanel, false);
  SetActive(vehicleObj, false);
}

// A false `showHud` changes nothing on the panel, so it stays as Suspend() left it: hidden.
void GameManager::Unsuspend(bool showHud) {
  GetEngine().GetTime().SetTimeScale(1.0f);
  if (showHud) SetActive(gameplayPanel, true);
  SetActive(vehicleObj, true);
  ListenerVolume(SettingsVolume());
}

// Loads the running scene by its own name; the new manager then reads its level and vehicle from
// the saved state, so a change of level must be stored before this call.
void GameManager::ReloadLevel() {
  GetEngine().Scenes().LoadScene(std::string_view(GetScene().Name()));
}

void GameManager::Restart() {
  SetActive(adscaller, true);
  ReloadLevel();
  LevelKits::PlayClick(*this);
}

void GameManager::Restartp() {
  // The pause left the time scale at 0 and set-up keeps it; the new level's start sequence
  // waits in scaled time, so it must start at 1.
  GetEngine().GetTime().SetTimeScale(1.0f);
  ReloadLevel();
  LevelKits::PlayClick(*this);
}

// From level 18 this stores 19 and reloads into it; from 19 on the index stays and the same level
// starts again. The store must come before Restart(), because the reload reads "LevelNo" back.
void GameManager::Next() {
  if (currentLevel <= kLastLevelWithNext) {
    currentLevel += 1;
    SavedState::Of(*this).SetInt(keys::kLevelNo, currentLevel);
  }
  Restart();
}

void GameManager::Home() {
  SetActive(adscaller, true);
  GetEngine().Scenes().LoadScene(kMenuScene);
  LevelKits::PlayClick(*this);
}

void GameManager::Homep() {
  GetEngine().Scenes().LoadScene(kMenuScene);
  LevelKits::PlayClick(*this);
}

void GameManager::reset() {
  if (!vehicleObj) return;
  Transform& t = vehicleObj->GetTransform();
  // Upright, facing where the body faces on the ground plane; a body pointing straight up or
  // down keeps its Euler heading.
  Vec3 forward = t.Forward();
  float heading = t.EulerAngles().y;
  // The limit is on the squared length, so it stands for a ground-plane length of 0.001. A forward
  // of (1, 0, 0) gives atan2(1, 0), a heading of 90 degrees; below the limit the angle would be
  // mostly rounding noise.
  if (forward.x * forward.x + forward.z * forward.z > 1e-6f)
    heading = std::atan2(forward.x, forward.z) * kRadToDeg;
  t.SetPositionAndRotation(t.Position() + Vec3(0.0f, 1.5f, 0.0f),
                           QuatFromEuler({0.0f, heading, 0.0f}));
}

// ---- Rewarded video -----------------------------------------------------------------------

void GameManager::BuyCoinPack1() {
  // Must be set before the request: RewardUser() pays nothing unless this is 1 when the result
  // arrives.
  currentReward = 1;
  ShowRewardedAd();
}

void GameManager::ShowRewardedAd() {
  // The result may come after this object has gone; then nobody is paid here.
  Ref<GameManager> self(this);
  RewardedVideo::Request([self](ShowResult result) {
    if (GameManager* gm = self.Get()) gm->HandleShowResult(result);
  });
}

void GameManager::HandleShowResult(ShowResult result) {
  if (RewardedVideo::HandleShowResult(result)) RewardUser();
}

void GameManager::RewardUser() {
  if (currentReward != 1) return;
  Show(coinsText, SavedState::Of(*this).AddCoins(kVideoReward));
}

// ---- Start lights and play time -----------------------------------------------------------

Routine GameManager::LightsAnim() {
  // Both helpers are locals of the routine, so they stay alive across its waits. Each skips what
  // the scene leaves null, and the timing of the sequence is the same without lamps or text.
  const auto lamps = [this](Vec4 red, Vec4 green) {
    if (lightsMatRed) lightsMatRed->SetColor("_Color", red);
    if (lightsMatGreen) lightsMatGreen->SetColor("_Color", green);
  };
  const auto count = [this](const char* text) {
    if (!countText) return;
    countText->SetText(text);
    if (auto* anim = countText->GetObject().GetComponent<UiAnimation>()) anim->Restart();
  };

  // Timeline in scaled seconds: "3" at 0, "2" at 1.5, "1" at 3, the start sound at 4, "Go" with
  // the HUD and the AI drivers at 4.5, and the text hidden at 6.
  lamps({1, 0, 0, 1}, {0, 0.2f, 0, 1});
  count("3");
  LevelKits::PlayTick(*this);
  co_await WaitSeconds{1.5f};
  count("2");
  LevelKits::PlayTick(*this);
  co_await WaitSeconds{1.5f};
  count("1");
  LevelKits::PlayTick(*this);
  co_await WaitSeconds{1.0f};
  LevelKits::PlayStart(*this);
  co_await WaitSeconds{0.5f};
  count("Go");
  lamps({0.5f, 0, 0, 1}, {0, 1, 0, 1});
  SetActive(gameplayPanel, true);
  for (Component* ai : aiVehicles)
    if (ai) ai->SetEnabled(true);
  co_await WaitSeconds{1.5f};
  if (countText) countText->GetObject().SetActive(false);
}

void GameManager::CalculateGameTime() {
  SavedState saved = SavedState::Of(*this);
  const int now = int(GetEngine().GetTime().GameTime());
  // The time and the achievements it earns land together.
  saved.Atomically([&] {
    // Passing 600 seconds in total opens achievement 1, passing 1200 opens achievement 3. The
    // claimed flag is checked so that one already collected is not offered again.
    const int total = saved.AddToCounter(keys::kGameTime, now - startTime);
    if (total >= 600 && saved.GetInt(keys::AchievementClaimed(1), 0) == 0)
      saved.SetInt(keys::AchievementAvailable(1), 1);
    if (total >= 1200 && saved.GetInt(keys::AchievementClaimed(3), 0) == 0)
      saved.SetInt(keys::AchievementAvailable(3), 1);
  });
  // Moving the mark on lets this be called several times per level without counting time twice:
  // set up at 100, a result at 160 adds 60, and leaving at 175 adds only 15.
  startTime = now;
}

// ---- Results ------------------------------------------------------------------------------

void GameManager::AwardAchievements(int progress) const {
  // Works from the progress reached, not from the step just made, so a replay that raises nothing
  // still marks an unclaimed achievement. Repeating the write is harmless, as it sets the same 1.
  SavedState saved = SavedState::Of(*this);
  if (progress >= 4 && saved.GetInt(keys::AchievementClaimed(4), 0) == 0)
    saved.SetInt(keys::AchievementAvailable(4), 1);
  if (progress >= 14 && saved.GetInt(keys::AchievementClaimed(6), 0) == 0)
    saved.SetInt(keys::AchievementAvailable(6), 1);
}

void GameManager::MissionComplete() {
  if (isGameOver) return;
  // Set before anything else, so a second completion or a failure still pending from blasteffect()
  // finds the latch closed and cannot store or show a second result.
  isGameOver = true;
  SetActive(gameplayPanel, false);

  SavedState saved = SavedState::Of(*this);
  // The progress and the achievements it earns land together.
  saved.Atomically([&] {
    const std::string progressKey = keys::ModeLevelsUnlocked(currentMode);
    int progress = saved.GetInt(progressKey, 0);
    // Progress rises by one at a time, and only for a level at or beyond it: with progress 3,
    // finishing level 3 gives 4, while replaying level 1 leaves 3. The last raise is from 18 to
    // 19.
    if (progress <= kProgressCap && currentLevel >= progress) {
      progress += 1;
      saved.SetInt(progressKey, progress);
    }
    AwardAchievements(progress);
  });

  if (vehicleObj) LevelKits::SilenceEngine(*vehicleObj);
  StartRoutine(CompletionRoutine());
}

Routine GameManager::CompletionRoutine() {
  // Two waits of 1 second each, so the vehicle is frozen and the panel opens 2 scaled seconds
  // after the win is reported.
  co_await waitHalfSec;
  co_await waitHalfSec;
  if (vehicleObj) LevelKits::FreezeBody(*vehicleObj);
  Show(rewardtex, levelreward);

  SavedState saved = SavedState::Of(*this);
  // Read before CountUp() banks the level reward, so that the reward does not count among the
  // level's earnings.
  const int money = saved.GetInt(keys::kCoins, 0);
  // Only the effects setting: music alone leaves the complete panel silent.
  ListenerVolume(saved.GetInt(keys::kSound, 0) == 1 ? 1.0f : 0.0f);
  // The level's results land as one: play time, earnings, achievements and the rate count.
  bool askForRating = false;
  saved.Atomically([&] { askForRating = StoreResults(money); });
  SetActive(missionCompletePanel, true);
  Show(coinscollectreward, CollectCoins);
  // The total counted up covers pickups and reward: 4 pickups and a reward of 500 give 4 x 25 +
  // 500 = 600. CountUp() banks only `levelreward`; the pickup part is for display here.
  StartRoutine(AddCoins(CollectCoins * kCoinsPerPickup + levelreward));
  if (askForRating) SetActive(Rateuspanel, true);
}

// Runs inside the caller's Atomically(), and CalculateGameTime() opens another within it, so these
// calls have to nest. A balance of 650 after starting with 500 stores earnings of 150.
bool GameManager::StoreResults(int money) {
  SavedState saved = SavedState::Of(*this);
  CalculateGameTime();
  // Coins are only earned in a level, so this is never negative; held to int all the same,
  // since a balance stored by an older build may be far out.
  levelEarning =
      int(std::clamp<long long>(static_cast<long long>(money) - startcoins, 0, keys::kMaxCounter));
  // The earnings counter grows only until achievement 5 is claimed; it becomes available from
  // 50000 coins on.
  if (saved.GetInt(keys::AchievementClaimed(5), 0) == 0) {
    const int earnings = saved.AddToCounter(keys::kGameEarnings, levelEarning);
    if (earnings > 49999) saved.SetInt(keys::AchievementAvailable(5), 1);
  }

  // Seconds of the level's clock that ran: limit minus time left when counting down, time on
  // the clock minus its start of 1 when counting up.
  const TimerCountDown* timer = timerobj ? timerobj->GetComponent<TimerCountDown>() : nullptr;
  if (timer) {
    // The absolute value serves both directions of the clock: a limit of 120 with 30 left gives
    // 90, and a count-up from 1 to 81 gives 80. Both are within the 100 seconds for achievement 0.
    const float finish = std::abs(totalTime - timer->totalTime);
    if (finish <= 100.0f && saved.GetInt(keys::AchievementClaimed(0), 0) == 0)
      saved.SetInt(keys::AchievementAvailable(0), 1);
  } else {
    Log::Error("GameManager: timerobj carries no TimerCountDown; achievement 0 not checked");
  }

  rateuscounter += 1;
  const int rated = saved.AddToCounter(keys::kRateUsCounter, rateuscounter);
  Log::Info("{}", rated);
  // The stored count grows by 1 per completed load, so the third completion reaches 3 and asks,
  // unless the rate flag is set. Resetting the count makes a player who chose "later" wait three
  // more completions.
  if (rated <= 2 || saved.GetInt(keys::kRateUs, 0) != 0) return false;
  rateuscounter = 0;
  Log::Info("{}", rated);
  saved.SetInt(keys::kRateUsCounter, 0);
  return true;
}

void GameManager::MissionFail() {
  if (isGameOver) return;
  isGameOver = true;
  SetActive(gameplayPanel, false);
  StartRoutine(FailureRoutine());
}

// Opens the failed panel after 1 scaled second. Play time is stored, but progress, earnings and
// the level reward are not touched.
Routine GameManager::FailureRoutine() {
  co_await waitHalfSec;
  ListenerVolume(SettingsVolume());
  SetActive(missionFailPanel, true);
  CalculateGameTime();
  const int failCoins = CollectCoins * kCoinsPerPickup;
  Show(levelfailcoin, failCoins);
  StartRoutine(AddCoins1(failCoins));
}

// Not a coroutine itself: it hands back the routine of CountUp(), which the caller has to start.
Routine GameManager::AddCoins(int moneyAdd) {
  return CountUp(moneyAdd, totallevelsreward, true);
}

Routine GameManager::AddCoins1(int moneyAdd) {
  return CountUp(moneyAdd, levelfailtotalcoin, false);
}

// Integer division leaves a remainder, which is added in one last step so the total comes out
// exact: 37 coins in 10 steps show 3, 6 and so on to 30, then 37. With a step count of 0 or less
// the full amount appears at once. The sum builds on `tempMoney`, so a second run would continue
// from the first one's total.
Routine GameManager::CountUp(int moneyAdd, Text* total, bool bankReward) {
  const int steps = numOfiteration > 0 ? numOfiteration : 0;
  const int step = steps > 0 ? moneyAdd / steps : 0;
  const int rest = moneyAdd - step * steps;
  if (coinsSource) coinsSource->Play();
  for (int i = 0; i < steps; ++i) {
    tempMoney += step;
    Show(total, tempMoney);
    co_await WaitSeconds{rate};
  }
  tempMoney += rest;
  Show(total, tempMoney);
  if (coinsSource) coinsSource->Stop();
  if (!bankReward) co_return;
  // No wait lies between showing the controls and banking the reward, so no frame passes in which
  // the player could leave by them with the reward still unpaid.
  for (Object* control : button) SetActive(control, true);
  SavedState::Of(*this).AddCoins(levelreward);
}

void GameManager::blasteffect() {
  Log::Info("is ok bro");
  // A vehicle destroyed after the win must not turn the result into a failure.
  if (win) return;
  gameover = true;
  SetActive(gameplayPanel, false);
  // The effect is found by position: the vehicle's first child is what gets activated, so the
  // order of its children matters.
  if (vehicleObj && !vehicleObj->Children().empty())
    vehicleObj->Children().front()->SetActive(true);
  // The handle gives null once the camera is destroyed; the failure is still scheduled then, just
  // without the orbit view.
  if (Object* cam = newcam.Get()) {
    Orbit(cam, vehicleObj);
    cam->SetActive(true);
  }
  Invoke(&GameManager::MissionFail, 3.0f, "MissionFail");
}

void GameManager::rateus() {
  LevelKits::PlayClick(*this);
  // Stored before the address is opened, so the prompt stays away even when no opener is
  // available. rateusno() sets the same flag, so both answers end the prompting for good.
  SavedState::Of(*this).SetInt(keys::kRateUs, 1);
  const std::string address = storeAddress + EscapeQueryValue(applicationId);
  if (auto* opener = GetEngine().Service<UrlOpener>())
    opener->Open(address);
  else
    Log::Error("GameManager: no address opener; cannot open {}", address);
  SetActive(Rateuspanel, false);
}

void GameManager::rateusno() {
  LevelKits::PlayClick(*this);
  SavedState::Of(*this).SetInt(keys::kRateUs, 1);
  SetActive(Rateuspanel, false);
}

// Leaves the rate flag alone, which is what lets StoreResults() ask again.
void GameManager::rateuslater() {
  LevelKits::PlayClick(*this);
  SetActive(Rateuspanel, false);
}

}  // namespace sr
