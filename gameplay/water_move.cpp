/*
 * Start settles which material to scroll, and FixedUpdate sets its offset, doing no drawing work
 * without one.
 */
#include "gameplay/water_move.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/render/mesh_renderer.h"

namespace sr {

void WaterMove::Start() {
  if (material) return;
  if (auto* renderer = GetObject().GetComponent<MeshRenderer>()) material = renderer->GetMaterial();
  if (!material) Log::Error("WaterMove \"{}\": no water material", GetObject().Path());
}

void WaterMove::FixedUpdate() {
  const auto now = float(GetEngine().GetTime().GameTime());
  // Computed from the whole clock, not added up, so steps gather no error: 10 s at 0.9 gives 9.
  offset = now * scrollSpeed;
  offset2 = now * scrollSpeed2;
  if (material) material->SetTextureOffset("_MainTex", {offset2, -offset});
}

}  // namespace sr
