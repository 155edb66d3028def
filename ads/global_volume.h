#pragma once
// The global audio volume the ad components mute and restore around full-screen ads.

namespace sr {

class Engine;

/// Sets the listener volume (0..1) of the engine's audio system; nothing without one.
void SetGlobalVolume(Engine& engine, float volume);

}  // namespace sr
