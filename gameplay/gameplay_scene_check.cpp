/*
 * Inspects the level manager's scene references and turns each gap into a readable line, changing
 * nothing in the scene. Missing gathers the lines in a Report, and where an object must carry a
 * certain component or child it looks for that too. Check runs Missing and logs the result. A gap
 * does not end the run, so one call names them all.
 */
#include "gameplay/gameplay_scene_check.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_animation.h"
#include "gameplay/game_manager.h"
#include "gameplay/orbit_view.h"
#include "gameplay/timer_count_down.h"

namespace sr {

namespace {

struct Report {
  std::vector<std::string> lines;

  void Set(const void* p, const char* name) {
    if (!p) lines.push_back(fmt::format("{} is not set", name));
  }
  template <class T>
  void List(const std::vector<T>& list, size_t needed, const char* name) {
    // Only a shortage is reported; a list longer than needed passes.
    if (list.size() < needed)
      lines.push_back(fmt::format("{} has {} of {} entries", name, list.size(), needed));
  }
  template <class T>
  void Entries(const std::vector<T*>& list, size_t needed, const char* name) {
    List(list, needed, name);
    // Stops at the shorter of the two lengths: List has already reported a missing tail, and
    // entries past `needed` may be null. With 3 of 27 entries and the second one null, two lines
    // result: the shortage and "[1] is not set".
    for (size_t i = 0; i < list.size() && i < needed; ++i)
      if (!list[i]) lines.push_back(fmt::format("{}[{}] is not set", name, i));
  }
};

}  // namespace

std::vector<std::string> GameplaySceneCheck::Missing(const GameManager& gm, int careerLevels,
                                                     int vehicleCount) {
  // The constant is the last level's index, so the number of entries is one more.
  const size_t allLevels = GameManager::kCoinsModeLevel + 1;
  // A negative count cast to size_t would turn into a huge number and make the lists look short;
  // zero or less asks for no entries.
  const size_t career = careerLevels > 0 ? size_t(careerLevels) : 0;
  Report r;
  r.Entries(gm.levels, allLevels, "levels");
  r.Entries(gm.playerpos, allLevels, "playerpos");
  r.List(gm.playerroat, allLevels, "playerroat");
  r.List(gm.leveltime, career, "leveltime");
  r.List(gm.levelsreward, career, "levelsreward");
  r.Entries(gm.environment, 2, "environment");
  r.Entries(gm.vehicles, vehicleCount > 0 ? size_t(vehicleCount) : 0, "vehicles");
  // Covers vehicles past `vehicleCount` as well. Null entries are skipped because they have no
  // children to look at.
  for (size_t i = 0; i < gm.vehicles.size(); ++i)
    if (gm.vehicles[i] && gm.vehicles[i]->Children().empty())
      r.lines.push_back(fmt::format("vehicles[{}] has no explosion effect child", i));

  r.Set(gm.pausePanel, "pausePanel");
  r.Set(gm.gameplayPanel, "gameplayPanel");
  r.Set(gm.missionFailPanel, "missionFailPanel");
  r.Set(gm.missionCompletePanel, "missionCompletePanel");
  r.Set(gm.Rateuspanel, "Rateuspanel");
  r.Set(gm.adscaller, "adscaller");
  r.Entries(gm.button, 1, "button");

  r.Set(gm.coinsText, "coinsText");
  r.Set(gm.checkspoint, "checkspoint");
  r.Set(gm.countText, "countText");
  // The component is looked up only when the text is set, so a missing text gives one line and is
  // not dereferenced.
  if (gm.countText && !gm.countText->GetObject().GetComponent<UiAnimation>())
    r.lines.push_back("countText has no UiAnimation on its object");
  r.Set(gm.rewardtex, "rewardtex");
  r.Set(gm.coinscollectreward, "coinscollectreward");
  r.Set(gm.totallevelsreward, "totallevelsreward");
  r.Set(gm.levelfailcoin, "levelfailcoin");
  r.Set(gm.levelfailtotalcoin, "levelfailtotalcoin");
  r.Set(gm.vehiclesdemagebarfilling, "vehiclesdemagebarfilling");

  r.Set(gm.timerobj, "timerobj");
  if (gm.timerobj && !gm.timerobj->GetComponent<TimerCountDown>())
    r.lines.push_back("timerobj carries no TimerCountDown");
  r.Set(gm.maincam, "maincam");
  r.Set(gm.movecamer, "movecamer");
  // The line says camerroate, the name used in the scene requirements, while the type looked up is
  // OrbitView.
  if (gm.movecamer && !gm.movecamer->GetComponent<OrbitView>())
    r.lines.push_back("movecamer carries no camerroate");
  r.Set(gm.lightsMatRed.get(), "lightsMatRed");
  r.Set(gm.lightsMatGreen.get(), "lightsMatGreen");
  r.Set(gm.coinsSource, "coinsSource");
  // A number has no null, so zero or less counts as not set.
  if (gm.totalcheckpoint <= 0) r.lines.push_back("totalcheckpoint is not set");
  return r.lines;
}

bool GameplaySceneCheck::Check(const GameManager& gm, int careerLevels, int vehicleCount) {
  std::vector<std::string> missing = Missing(gm, careerLevels, vehicleCount);
  for (const std::string& line : missing) Log::Error("GameManager: {}", line);
  return missing.empty();
}

}  // namespace sr
