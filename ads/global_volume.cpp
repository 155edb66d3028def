/*
 * Finds the engine's audio service and passes the volume on to it unchanged.
 */
#include "ads/global_volume.h"

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"

namespace sr {

void SetGlobalVolume(Engine& engine, float volume) {
  if (AudioSystem* audio = engine.Service<AudioSystem>()) audio->SetListenerVolume(volume);
}

}  // namespace sr
