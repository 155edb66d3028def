/*
 * Plays one level from start to finish by stepping the engine itself, frame by frame, with an
 * autopilot on the player's vehicle. The choice of level and vehicle reaches the scene through the
 * saved-state store, so it is written before the scene loads. The loop then watches the game
 * manager's flags until the level is won, lost or out of time, and lets any opponents race on for
 * a while. Flight, laps and times are gathered along the way into a report, which can be written
 * as JSON.
 */
#include "app/level_autoplay.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <vector>

#include <fmt/format.h>

#include "content/level_file.h"
#include "content/level_library.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/render/renderer.h"
#include "engine/storage/kv_store.h"
#include "engine/ui/ui_system.h"
#include "gameplay/enemy_ram.h"
#include "gameplay/game_manager.h"
#include "gameplay/info_list.h"
#include "gameplay/level_root.h"
#include "gameplay/position_manager.h"
#include "gameplay/timer_count_down.h"
#include "gameplay/track_respawn.h"
#include "platform/app_paths.h"
#include "platform/vehicle_physics.h"
#include "saved/saved_keys.h"
#include "scenes/game_scenes.h"
#include "vehicles/autopilot.h"
#include "vehicles/autopilot_route.h"
#include "vehicles/m_vehicle_controller.h"
#include "vehicles/m_vehicle_controller_ai.h"

namespace sr {
namespace {

// Seconds past the level's limit the run may go on (start sequence, completion delay).
constexpr float kMargin = 20.0f;

// One line about the player's car and the autopilot, then one per other car of note.
void Trace(std::ostream& out, double t, const Object& vehicle, const Autopilot& driver,
           const GameManager& gm, const LevelRoot& info) {
  // The components looked up here may be absent; their columns then show zero, so a trace never
  // stops a run.
  const Vec3 p = vehicle.GetTransform().Position();
  const auto* physics = vehicle.GetComponent<VehiclePhysics>();
  const auto* mc = vehicle.GetComponent<M_VehicleController>();
  const auto* tracker = vehicle.GetComponent<InfoList>();
  out << fmt::format(
      "t {:6.2f}  pos ({:7.1f} {:5.1f} {:7.1f})  yaw {:5.1f}  {:5.1f} km/h  wheels {}  route "
      "{:4}/{} off {:4.1f}  cp {}/{}  coins {}  win {} over {}  rightings {} reversals {}  "
      "rank {} lap {}  steer {:5.2f} assist {:5.2f} accel {:4.2f} brake {:4.2f}\n",
      t, p.x, p.y, p.z, vehicle.GetTransform().EulerAngles().y, physics ? physics->Speed() : 0.0f,
      physics ? physics->GroundedWheels() : 0, driver.Progress(), driver.route.size(),
      driver.Deviation(), gm.CollectCheckPoint, gm.totalcheckpoint, gm.CollectCoins, gm.win,
      gm.gameover, driver.Rightings(), driver.Reversals(), tracker ? tracker->rank : 0,
      tracker ? tracker->lapNo : 0, driver.LastSteer(), mc ? mc->steerInputAI : 0.0f,
      driver.LastAccel(), driver.LastBrake());
  if (const Object* target = driver.chaseTarget.Get()) {
    const Vec3 q = target->GetTransform().Position();
    const auto* ram = target->GetComponent<EnemyRam>();
    const auto* tp = target->GetComponent<VehiclePhysics>();
    out << fmt::format(
        "    target ({:6.1f} {:4.1f} {:6.1f}) {:5.1f} km/h {:5.1f} m away, "
        "rammed {:4.1f} of {:4.1f} m/s\n",
        q.x, q.y, q.z, tp ? tp->Speed() : 0.0f, glm::length(q - p), ram ? ram->damage : 0.0f,
        ram ? ram->health : 0.0f);
  }
  if (!info.positions) return;
  for (const CarPos& c : info.positions->listOfCars) {
    // The player's car is in this list too and already has its own line.
    if (!c.infoList || &c.infoList->GetObject() == &vehicle) continue;
    const Vec3 q = c.infoList->GetTransform().Position();
    const auto* op = c.infoList->GetObject().GetComponent<VehiclePhysics>();
    const auto* ai = c.infoList->GetObject().GetComponent<M_VehicleControllerAI>();
    out << fmt::format("    {} ({:6.1f} {:4.1f} {:6.1f}) yaw {:5.1f} {:5.1f} km/h lap {} rank {}",
                       c.infoList->GetObject().Name(), q.x, q.y, q.z,
                       c.infoList->GetTransform().EulerAngles().y, op ? op->Speed() : 0.0f,
                       c.infoList->lapNo, c.infoList->rank);
    if (ai)
      out << fmt::format("  marker {} steer {:5.2f} assist {:5.2f} off line {:5.1f}",
                         ai->isInTrigger, ai->steerInputUser, ai->steerInputAI, ai->LineOffset());
    out << "\n";
  }
}

}  // namespace

std::string AutoplayReport::Json() const {
  // Doubled braces are fmt's escape for a literal brace. The reason and the scene's load time are
  // left out of this line.
  std::string out = fmt::format(
      "{{\"level\": {}, \"mode\": {}, \"vehicle\": {}, \"result\": \"{}\", \"time_used_s\": "
      "{:.1f}, \"coins\": {}, \"checkpoints\": {}, \"respawns\": {}, \"airtime_s\": {:.1f}, "
      "\"jumps\": {}, \"simulated_seconds\": {:.1f}, \"wall_seconds\": {:.2f}",
      level, mode, vehicle, complete ? "complete" : "fail", timeUsed, coins, checkpoints, respawns,
      airtime, jumps, simulatedSeconds, wallSeconds);
  // The key is absent when the level has no opponents, so a reader must not expect an empty array.
  if (!opponents.empty()) {
    out += ", \"opponents\": [";
    for (size_t i = 0; i < opponents.size(); ++i) {
      const AutoplayOpponent& o = opponents[i];
      out +=
          fmt::format("{}{{\"laps\": {}, \"finished\": {}, \"time_s\": {:.1f}, \"respawns\": {}}}",
                      i ? ", " : "", o.laps, o.finished, o.time, o.respawns);
    }
    out += "]";
  }
  return out + "}";
}

AutoplayReport RunAutoplay(Engine& engine, const AutoplayRequest& request) {
  const auto wallStart = std::chrono::steady_clock::now();
  AutoplayReport report;
  report.level = request.level;
  report.vehicle = request.vehicle;
  const LevelMode mode = LevelFile::ModeOf(request.level);
  report.mode = mode == LevelMode::Chase ? 1 : (mode == LevelMode::Coins ? 2 : 0);
  // Every way out goes through here, so even an early failure carries its reason and the real time
  // spent. It fills the shared report and returns a copy.
  auto finish = [&](std::string reason) {
    report.reason = std::move(reason);
    report.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return report;
  };

  KvStore* store = engine.Service<KvStore>();
  if (!store) return finish("no saved-state store");
  // The gameplay scene reads the levels where this looks (no assets folder: none is playable).
  const AppPaths* paths = engine.Service<AppPaths>();
  // Asked before anything is written to the store, so a level that cannot be played leaves the
  // saved choices untouched.
  if (LevelLibrary::Damaged(paths ? paths->assetsFolder : std::filesystem::path(), request.level))
    return finish(
        fmt::format("{} is missing or damaged; the level cannot be played",
                    std::filesystem::path(LevelFile::FileName(request.level)).filename().string()));
  store->SetInt(std::string(keys::kMode), report.mode);
  if (report.mode == 2) store->SetInt(std::string(keys::kCoinsMode), 1);
  // Only career levels are stored by number; for the other two modes the mode picks the level and
  // the number is 0. Level 7 stores mode 0 and number 7.
  store->SetInt(std::string(keys::kLevelNo), report.mode == 0 ? request.level : 0);
  store->SetInt(std::string(keys::kCurrentVehicle), request.vehicle);
  engine.GetTime().SetTimeScale(1.0f);
  engine.Scenes().LoadSceneNow(kGameplayScene);
  report.loadSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  if (request.trace) *request.trace << fmt::format("scene built in {:.3f} s\n", report.loadSeconds);

  // The scene may have set up something other than what was asked, so the level it reports is
  // compared with the request before any result is credited to it.
  GameManager* gm = GameManager::instance;
  if (!gm || gm->currentLevel != request.level || !gm->vehicleObj)
    return finish(fmt::format("the gameplay scene did not set up level {} with vehicle {}",
                              request.level, request.vehicle));
  Object* root =
      request.level < int(gm->levels.size()) ? gm->levels[size_t(request.level)] : nullptr;
  const LevelRoot* info = root ? root->GetComponent<LevelRoot>() : nullptr;
  if (info && info->damaged) return finish("the level's file is damaged");
  const AutopilotRoute* route = root ? root->GetComponent<AutopilotRoute>() : nullptr;
  if (!info || !route || route->route.empty()) return finish("the level has no route");
  Autopilot& driver = route->DriveWith(*gm->vehicleObj, gm->gameplayPanel);
  // The level's own limit: the career clock, or the count-up levels' autopilot limit.
  const float limit = info->timeLimit;
  Time& time = engine.GetTime();
  const double start = time.GameTime();
  bool won = false;
  // Gives the seconds used, whichever way the level's timer runs. A career timer counts down, so
  // with 60 in total and 12.5 left the result is 47.5. In the other modes it counts up and one
  // second is taken off, so 31 gives 30. Neither goes below zero, and without a timer the game
  // time since the start is used.
  const auto clock = [&]() -> float {
    auto* timer = gm->timerobj ? gm->timerobj->GetComponent<TimerCountDown>() : nullptr;
    if (!timer) return float(time.GameTime() - start);
    return report.mode == 0 ? gm->totalTime - std::max(timer->totalTime, 0.0f)
                            : std::max(timer->totalTime - 1.0f, 0.0f);
  };
  // Headless and unwatched: the frames need not be drawn. The subsystems come back, in their
  // order, when the run ends.
  std::vector<Subsystem*> undrawn;
  // No return lies between this removal and the end of the loop; an exit added there would have to
  // put the subsystems back.
  if (!request.draw) {
    if (auto* renderer = engine.Service<Renderer>()) undrawn.push_back(renderer);
    if (auto* ui = engine.Service<UiSystem>()) undrawn.push_back(ui);
    for (Subsystem* s : undrawn) engine.RemoveSubsystem(*s);
  }
  // The race's drivers, in grid order; the race clock starts when they are switched on.
  std::vector<M_VehicleControllerAI*> racers;
  for (Component* c : info->aiDrivers)
    if (auto* ai = dynamic_cast<M_VehicleControllerAI*>(c)) racers.push_back(ai);
  // Row i of the report belongs to racers[i], so the two must keep the same size and order.
  report.opponents.resize(racers.size());
  // Negative means the race has not started.
  double go = -1.0;
  const int laps = std::max(info->laps, 1);
  auto followRace = [&] {
    if (go < 0.0 && !racers.empty() && racers.front()->Enabled()) go = time.GameTime();
    for (size_t i = 0; i < racers.size(); ++i) {
      AutoplayOpponent& o = report.opponents[i];
      // A finished row is frozen. With 3 laps to run, the frame that first sees currentLap at 3
      // stores the finish time, and later frames leave it alone.
      if (o.finished) continue;
      if (const auto* r = racers[i]->GetObject().GetComponent<TrackRespawn>())
        o.respawns = r->respawns;
      o.laps = racers[i]->currentLap;
      o.finished = o.laps >= laps;
      o.time = go < 0.0 ? 0.0f : float(time.GameTime() - go);
    }
  };
  auto raceOver = [&] {
    // True for an empty list, so a level without opponents ends as soon as the player's own run
    // does.
    return std::all_of(report.opponents.begin(), report.opponents.end(),
                       [](const AutoplayOpponent& o) { return o.finished; });
  };

  std::string reason;
  double nextTrace = start;
  double ended = -1.0;
  Object* vehicle = gm->vehicleObj;
  const auto* physics = vehicle->GetComponent<VehiclePhysics>();
  const auto* respawn = vehicle->GetComponent<TrackRespawn>();
  // The player's flight: seconds in the air since the start signal, and the current spell.
  float spell = 0.0f;
  auto followFlight = [&] {
    if (!physics || driver.Waiting()) return;
    // A jump is counted at touchdown, and only if the spell reached kJumpSeconds. Shorter hops
    // still add to the total airtime, so airtime can be above zero with no jumps.
    if (physics->GroundedWheels() > 0) {
      if (spell >= AutoplayReport::kJumpSeconds) ++report.jumps;
      spell = 0.0f;
      return;
    }
    const float dt = time.DeltaTime();
    spell += dt;
    report.airtime += dt;
  };
  while (true) {
    engine.Frame(request.frameStep);
    // Read again after each frame, because the frame may have unloaded the scene. The vehicle and
    // level pointers taken before the loop are used only once this has been found non-null.
    gm = GameManager::instance;
    if (!gm) {
      reason = "the gameplay scene went away";
      break;
    }
    if (request.trace && time.GameTime() >= nextTrace) {
      // Advanced from the planned time and not from the current one, so frame length does not make
      // the interval drift.
      nextTrace += request.traceEvery;
      Trace(*request.trace, time.GameTime() - start, *vehicle, driver, *gm, *info);
    }
    followRace();
    if (ended < 0.0) followFlight();
    // From here the player's figures are settled; only the opponents' rows still change, until
    // they finish or kRaceRunOn seconds have passed.
    if (ended >= 0.0) {
      // The player's run is over; the opponents race on to their finish.
      if (raceOver() || time.GameTime() - ended > double(AutoplayReport::kRaceRunOn)) break;
      continue;
    }
    // The win flag can come before isGameOver, so the time is taken on the first frame that shows
    // it and leaves out any delay in between.
    if (gm->win && !won) {
      won = true;
      report.timeUsed = clock();
    }
    // The order matters: a finished game is judged first, then a loss the game has not closed yet,
    // then the time limit. A limit of 60 gives up after 80 seconds. If none applies, the result
    // below is not taken yet.
    if (gm->isGameOver) {
      if (!gm->win) reason = "the level failed";
    } else if (gm->gameover && !gm->win && info->finish) {
      // A hurdle hit: the finish line can no longer win the level.
      reason = "the level was lost (a hurdle)";
    } else if (time.GameTime() - start > double(limit + kMargin)) {
      reason = "out of time";
    } else {
      continue;
    }
    if (!won) report.timeUsed = clock();
    // Both flags are needed: a win still waiting for isGameOver when time runs out counts as not
    // completed.
    report.complete = gm->win && gm->isGameOver;
    report.coins = gm->CollectCoins;
    report.checkpoints = gm->CollectCheckPoint;
    report.respawns = respawn ? respawn->respawns : 0;
    // A flight still going on when the run ends has had no touchdown, so it is counted here.
    if (spell >= AutoplayReport::kJumpSeconds) ++report.jumps;
    ended = time.GameTime();
    if (raceOver()) break;
  }
  // Measures the player's run without the opponents' extra time. `ended` is still negative only
  // when the scene went away, and then the current time stands in.
  report.simulatedSeconds = (ended >= 0.0 ? ended : time.GameTime()) - start;
  for (Subsystem* s : undrawn) engine.AddSubsystem(*s);
  return finish(report.complete ? "" : reason);
}

}  // namespace sr
