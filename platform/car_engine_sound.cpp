/*
 * Turns engine revs and throttle into the pitch and volume of a looping clip. Start sets up the
 * audio source and looks up the car's physics once; Update then recomputes both values and hands
 * them to the source.
 */
#include "platform/car_engine_sound.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/audio/clip_synth.h"
#include "engine/core/object.h"
#include "platform/vehicle_physics.h"

namespace sr {

void CarEngineSound::Start() {
  Object& car = GetObject();
  AudioSource* source = car.GetComponent<AudioSource>();
  if (!source) source = &car.AddComponent<AudioSource>();
  if (!engineClip) engineClip = ClipSynth().EngineLoop();
  source->clip = engineClip;
  source->loop = true;
  source->spatialBlend = 1.0f;
  source_ = Ref<AudioSource>(source);
  vehicle_ = Ref<VehiclePhysics>(car.GetComponent<VehiclePhysics>());
  // Sets pitch and volume before Play, so the loop doesn't begin at the source's previous values.
  Update();
  source->Play();
}

void CarEngineSound::Update() {
  float revs = 0.0f, throttle = 0.0f;
  if (VehiclePhysics* v = vehicle_.Get()) {
    const GearboxTuning& g = v->tuning.gearbox;
    // The floor of 1 keeps the division valid when idle and maximum rpm coincide.
    revs =
        std::clamp((v->EngineRpm() - g.idleRpm) / std::max(g.maxRpm - g.idleRpm, 1.0f), 0.0f, 1.0f);
    throttle = std::clamp(
        std::max({v->input.throttle, v->input.forwardAcceleration, v->input.backwardAcceleration}),
        0.0f, 1.0f);
  }
  pitch_ = minEngineSoundPitch + (maxEngineSoundPitch - minEngineSoundPitch) * revs;
  // Coasting stays audible: revs 0.8 without throttle give load 0.4, so the default limits yield
  // 0.25 + 0.65 * 0.4 = 0.51.
  float load = std::max(throttle, revs * 0.5f);
  volume_ = minEngineSoundVolume + (maxEngineSoundVolume - minEngineSoundVolume) * load;
  if (AudioSource* s = source_.Get()) {
    s->pitch = std::max(pitch_, 0.01f);
    s->volume = std::clamp(volume_, 0.0f, 1.0f);
    // Silenced limits mute it outright (a pitch of 0 cannot play).
    s->mute = maxEngineSoundVolume <= 0.0f || maxEngineSoundPitch <= 0.0f;
  }
}

}  // namespace sr
