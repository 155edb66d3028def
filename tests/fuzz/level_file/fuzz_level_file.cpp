// Fuzz target: the level file loader, and the track layout of every level it accepts (what
// the level builder and the autopilot's route are made from). Whatever the bytes, the loader
// must refuse them or give a level whose track lays out into finite positions.

#include <cmath>
#include <cstdint>
#include <string_view>

#include "content/level_file.h"
#include "content/level_track.h"
#include "engine/core/log.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

bool Finite(const sr::Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sr::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<sr::LevelDef> level = sr::LevelFile::Parse(text, "level_fuzz.json");
  if (!level) return 0;
  FUZZ_CHECK(level->index >= 0 && level->index < sr::LevelFile::kLevelCount);
  FUZZ_CHECK(!level->track.empty());

  const sr::LevelTrack track(*level);
  FUZZ_CHECK(track.PieceCount() == int(level->track.size()));
  FUZZ_CHECK(std::isfinite(track.Length()) && track.Length() > 0.0f);
  for (int piece = 0; piece < track.PieceCount(); ++piece) {
    FUZZ_CHECK(Finite(track.Start(piece).position) && Finite(track.End(piece).position));
    const float length = level->track[size_t(piece)].Length();
    FUZZ_CHECK(Finite(track.PoseAt(piece, 0.5f * length, 1.0f).position));
  }
  FUZZ_CHECK(Finite(track.StartPoint().position));
  for (const sr::LevelTrack::SpawnPoint& spawn : track.SpawnPoints())
    FUZZ_CHECK(Finite(spawn.pose.position));
  for (const sr::AutopilotWaypoint& point : track.Route()) FUZZ_CHECK(Finite(point.position));
  (void)track.Hazards();
  (void)track.StructureProblems();
  (void)track.FairnessProblems();
  return 0;
}
