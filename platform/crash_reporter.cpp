/*
 * Connects the crash handler to the running game. Start tidies and announces the reports of
 * earlier runs, then installs the handler. Update watches for a change of the active scene and has
 * DescribeScene pass on a fresh context line, since the handler can't query the engine while a
 * crash is under way.
 */
#include "platform/crash_reporter.h"

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/storage/kv_store.h"
#include "platform/app_paths.h"
#include "platform/crash_handler.h"
#include "platform/crash_reports.h"

#ifndef SKYRAMP_BUILD_COMMIT
#define SKYRAMP_BUILD_COMMIT "unknown commit"
#endif
#ifndef SKYRAMP_BUILD_TYPE
#define SKYRAMP_BUILD_TYPE "unknown build type"
#endif
#ifndef SKYRAMP_VERSION
#define SKYRAMP_VERSION "0"
#endif

namespace sr {

std::string CrashReporter::BuildIdentity() {
  return fmt::format("Skyramp {} ({}, {})", SKYRAMP_VERSION, SKYRAMP_BUILD_COMMIT,
                     SKYRAMP_BUILD_TYPE);
}

void CrashReporter::Start() {
  // Update has to keep running after the start-up scene is gone, or the context would go stale.
  GetObject().SurviveSceneLoads();
  const AppPaths* paths = GetEngine().Service<AppPaths>();
  if (!paths || paths->dataFolder.empty()) {
    Log::Error("CrashReporter: no data folder; crashes are not reported in this run");
    return;
  }
  const CrashReports reports(paths->dataFolder);
  // Pruning comes before listing, so the log doesn't count or name reports that are about to be
  // deleted.
  reports.Prune();
  const std::vector<std::filesystem::path> waiting = reports.Pending();
  if (waiting.size() == 1)
    Log::Info(
        "CrashReporter: a crash report from an earlier run is waiting in {}; the settings "
        "page shows it",
        waiting.front().string());
  else if (waiting.size() > 1)
    Log::Info(
        "CrashReporter: {} crash reports from earlier runs are waiting, the newest in {}; "
        "the settings page shows it",
        waiting.size(), waiting.front().string());
  if (!crash::Install({.folder = paths->dataFolder, .build = BuildIdentity()}))
    Log::Info("CrashReporter: this platform cannot catch crashes; none will be reported");
}

void CrashReporter::Update() {
  const Scene& scene = GetEngine().Scenes().Active();
  // Compares the index as well as the address, because a new scene may be allocated where the old
  // one was. The stored pointer is only compared, never dereferenced, so it may outlive its scene.
  if (&scene == scene_ && scene.BuildIndex() == sceneIndex_) return;
  DescribeScene(scene);
}

void CrashReporter::DescribeScene(const Scene& scene) {
  scene_ = &scene;
  sceneIndex_ = scene.BuildIndex();
  std::string context = fmt::format("scene {} ({})", scene.Name(), scene.BuildIndex());
  // Read once per scene load, not per frame.
  if (const KvStore* store = GetEngine().Service<KvStore>()) {
    std::string values;
    // Keys Mode and LevelNo holding 0 and 3 give "; Mode 0, LevelNo 3" after the scene; a key not
    // stored yet shows 0.
    for (const std::string& key : contextKeys)
      values += fmt::format("{}{} {}", values.empty() ? "" : ", ", key, store->GetInt(key, 0));
    if (!values.empty()) context += "; " + values;
  }
  crash::SetContext(context);
}

}  // namespace sr
