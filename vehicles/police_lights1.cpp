/*
 * Steps a counter through a flash cycle and switches the two light groups from it, while the siren
 * is silenced through its mute flag. Start and the switch-off branch of Update share PickClip.
 */
#include "vehicles/police_lights1.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/render/light.h"

namespace sr {

void PoliceLights1::Start() {
  if (policeAudioClips.empty() || !policeAudioSource) return;
  PickClip();
  policeAudioSource->Play();
}

void PoliceLights1::PickClip() {
  // An empty list keeps whatever clip the source holds.
  if (policeAudioClips.empty() || !policeAudioSource) return;
  std::uniform_int_distribution<size_t> pick(0, policeAudioClips.size() - 1);
  policeAudioSource->clip = policeAudioClips[pick(rng_)];
}

void PoliceLights1::SetGroup(const std::vector<Light*>& group, bool on) {
  for (Light* light : group)
    if (light) light->SetEnabled(on);
}

void PoliceLights1::Update() {
  if (!activeLight) {
    // The mute flag also marks the switch-off as handled, so a clip is drawn once and not on every
    // dark frame.
    if (policeAudioSource && !policeAudioSource->mute) {
      PickClip();
      policeAudioSource->mute = true;
    }
    SetGroup(RedLights, false);
    SetGroup(BlueLights, false);
    return;
  }

  // The timer falls from 1 to 0 at `time` per second: at 20 and a 0.02 s frame it drops by 0.4, so
  // a step lasts three frames.
  timer = MoveTowards(timer, 0.0f, GetEngine().GetTime().DeltaTime() * time);
  if (timer <= 0.0f) {
    timer = 1.0f;
    lightNum = lightNum >= kSteps ? 1 : lightNum + 1;
  }

  if (policeAudioSource) {
    policeAudioSource->mute = false;
    if (!policeAudioSource->IsPlaying()) policeAudioSource->Play();
  }

  switch (lightNum) {
    case 1:
    case 3:
      SetGroup(RedLights, true);
      SetGroup(BlueLights, false);
      break;
    case 5:
    case 7:
      SetGroup(RedLights, false);
      SetGroup(BlueLights, true);
      break;
    case 2:
    case 4:
    case 6:
    case 8:
      SetGroup(RedLights, false);
      SetGroup(BlueLights, false);
      break;
    default:
      break;  // 9 to 12: left dark since step 8
  }
}

}  // namespace sr
