/*
 * Plays clips on a fixed set of backend voices and keeps each voice's gain, pitch and position in
 * step with its source and the listener. A play call picks a voice, taking one over when all are
 * busy, and Start() records the sound and hands it to the backend. Render() then places the
 * listener and pushes changed parameters, and EndFrame() moves audio time on and frees voices that
 * have ended. Sources and listeners are held as plain pointers, so they must leave before they
 * die; Uninstall() cuts loose those still registered.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/null_backend.h"
#include "engine/audio/openal_backend.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace sr {
namespace {

// Loopback frames rendered per backend call when audio time moves on.
constexpr int kBlockFrames = 1024;

// NaN and infinities take the fallback instead of a bound: an infinite volume with fallback 0 is
// silent, not full. std::clamp alone would let NaN through.
float Sanitize(float v, float lo, float hi, float fallback) {
  return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

}  // namespace

float AudioMeter::Rms() const {
  // Each stereo frame adds two samples to the sum, hence 2 * frames: one frame of 0.6 and 0.8 sums
  // to 1.0 and gives sqrt(0.5), about 0.71.
  return frames > 0 ? float(std::sqrt(sumSquares / double(2 * frames))) : 0.0f;
}

AudioSystem::AudioSystem(const AudioSettings& settings) {
  int voices = std::clamp(settings.voices, 1, 256);
  switch (settings.output) {
    case AudioOutput::Device:
      if (auto device = OpenAlBackend::OpenDevice(voices)) {
        Log::Info("Audio: output on \"{}\"", device->DeviceName());
        backend_ = std::move(device);
        output_ = AudioOutput::Device;
      } else {
        Log::Info("Audio: no output device, sound is off");
      }
      break;
    case AudioOutput::Loopback:
      if (auto loopback =
              OpenAlBackend::OpenLoopback(std::clamp(settings.sampleRate, 8000, 192000), voices)) {
        backend_ = std::move(loopback);
        output_ = AudioOutput::Loopback;
      } else {
        Log::Error("Audio: no OpenAL loopback device, sound is off");
      }
      break;
    case AudioOutput::Null:
      break;
  }
  // From here on backend_ is never null, so the other methods use it unchecked.
  if (!backend_) backend_ = std::make_unique<NullBackend>(voices);
  // An index into voices_ is also the backend's voice index, so the two must stay the same size.
  voices_.resize(size_t(backend_->VoiceCount()));
  sources_.reserve(64);
  listeners_.reserve(4);
  if (backend_->RendersOnDemand()) scratch_.resize(2 * kBlockFrames);
  backend_->SetListenerGain(listenerVolume_);
}

AudioSystem::~AudioSystem() {
  Uninstall();
  StopAll();
}

void AudioSystem::Install(Engine& engine) {
  if (engine_ == &engine) return;
  Uninstall();
  engine.AddSubsystem(*this);
  engine.Provide<AudioSystem>(this);
  engine_ = &engine;
}

void AudioSystem::Uninstall() {
  // Must come before the sources are cut loose, because releasing a voice also drops its owner
  // pointer.
  StopAll();
  // Sources and listeners found this system through the engine; cut them loose so none keeps
  // a pointer to it.
  for (AudioSource* s : sources_) {
    s->system_ = nullptr;
    s->voice_ = {};
  }
  sources_.clear();
  for (AudioListener* l : listeners_) l->system_ = nullptr;
  listeners_.clear();
  mainCamera_ = nullptr;
  if (!engine_) return;
  engine_->RemoveSubsystem(*this);
  // Another system may have been provided since; its registration is left alone.
  if (engine_->Service<AudioSystem>() == this) engine_->Provide<AudioSystem>(nullptr);
  engine_ = nullptr;
}

void AudioSystem::SetListenerVolume(float volume) {
  listenerVolume_ = Sanitize(volume, 0.0f, 1.0f, 0.0f);
  backend_->SetListenerGain(listenerVolume_);
}

bool AudioSystem::PlayOneShot(const AudioClipPtr& clip, float volume) {
  if (!clip || clip->Empty()) return false;
  Voice setup;
  setup.oneShot = true;
  setup.volume = volume;
  return Start(PickVoice(), clip, setup).index >= 0;
}

bool AudioSystem::PlayClipAtPoint(const AudioClipPtr& clip, Vec3 position, float volume) {
  if (!clip || clip->Empty()) return false;
  Voice setup;
  setup.oneShot = true;
  setup.volume = volume;
  setup.spatial = 1.0f;
  setup.position = position;
  return Start(PickVoice(), clip, setup).index >= 0;
}

void AudioSystem::StopAll() {
  for (Voice& v : voices_)
    if (v.busy) Release(v);
}

void AudioSystem::Advance(double seconds) {
  if (seconds > 0.0) {
    if (backend_->RendersOnDemand()) {
      // Carry the fraction so many short frames add up to exactly the time that passed.
      pendingFrames_ += seconds * backend_->SampleRate();
      // At 44100 Hz, two steps of 0.125 s are 5512.5 frames each: the first renders 5512 and
      // carries 0.5, the second renders 5513. The 5512 go out as five blocks of 1024 and one of
      // 392.
      auto frames = int64_t(std::floor(pendingFrames_));
      pendingFrames_ -= double(frames);
      while (frames > 0) {
        int n = int(std::min<int64_t>(frames, kBlockFrames));
        RenderFrames(std::span<float>(scratch_.data(), size_t(2 * n)));
        frames -= n;
      }
    } else {
      backend_->Advance(seconds);
    }
  }
  // Runs even when no time has passed, since a device backend's voices end by their own clock.
  ReapFinished();
}

int AudioSystem::RenderLoopback(std::span<float> out) {
  if (!backend_->RendersOnDemand()) return 0;
  // An odd trailing sample is left unwritten, as it does not make a whole stereo frame.
  int frames = int(out.size() / 2);
  RenderFrames(out.first(size_t(2 * frames)));
  ReapFinished();
  return frames;
}

void AudioSystem::RenderFrames(std::span<float> out) {
  int frames = backend_->Render(out);
  double sum = 0.0;
  float peak = meter_.peak;
  for (size_t i = 0; i < size_t(2 * frames); ++i) {
    float s = out[i];
    sum += double(s) * s;
    peak = std::max(peak, std::abs(s));
  }
  meter_.frames += frames;
  meter_.sumSquares += sum;
  meter_.peak = peak;
}

// Paused voices count; voices that have ended but are not yet reaped do not.
int AudioSystem::BusyVoices() const {
  int n = 0;
  for (size_t i = 0; i < voices_.size(); ++i)
    if (voices_[i].busy && backend_->State(int(i)) != VoiceState::Stopped) ++n;
  return n;
}

void AudioSystem::Render(Engine& /*engine*/, float /*alpha*/) {
  // Must precede SyncVoices(), which works out positions relative to this pose.
  PlaceListener();
  SyncVoices();
}

void AudioSystem::EndFrame(Engine& engine) {
  // Unscaled time keeps sound running at its normal rate when the game's time scale changes.
  Advance(engine.GetTime().UnscaledDeltaTime());
}

AudioSystem::VoiceHandle AudioSystem::StartVoice(const AudioClipPtr& clip, AudioSource* owner,
                                                 bool oneShot, float volumeScale) {
  if (!clip || clip->Empty()) return {};
  Voice setup;
  setup.owner = owner;
  setup.oneShot = oneShot;
  setup.volume = volumeScale;
  return Start(PickVoice(), clip, setup);
}

void AudioSystem::StopVoice(VoiceHandle handle) {
  if (Valid(handle)) Release(voices_[size_t(handle.index)]);
}

void AudioSystem::PauseVoice(VoiceHandle handle) {
  if (Valid(handle)) backend_->Pause(handle.index);
}

void AudioSystem::ResumeVoice(VoiceHandle handle) {
  if (Valid(handle)) backend_->Resume(handle.index);
}

VoiceState AudioSystem::StateOf(VoiceHandle handle) const {
  return Valid(handle) ? backend_->State(handle.index) : VoiceState::Stopped;
}

float AudioSystem::OffsetOf(VoiceHandle handle) const {
  return Valid(handle) ? backend_->Offset(handle.index) : 0.0f;
}

void AudioSystem::StopOwnedBy(const AudioSource* owner) {
  for (Voice& v : voices_)
    if (v.busy && v.owner == owner) Release(v);
}

void AudioSystem::PauseOwnedBy(const AudioSource* owner, bool pause) {
  for (size_t i = 0; i < voices_.size(); ++i) {
    if (!voices_[i].busy || voices_[i].owner != owner) continue;
    if (pause)
      backend_->Pause(int(i));
    else
      backend_->Resume(int(i));
  }
}

void AudioSystem::AddSource(AudioSource* source) {
  sources_.push_back(source);
}

void AudioSystem::RemoveSource(AudioSource* source) {
  // Voices go first: one left with this owner would have ParamsFor() read the source after its
  // destruction.
  StopOwnedBy(source);
  std::erase(sources_, source);
}

void AudioSystem::AddListener(AudioListener* listener) {
  listeners_.push_back(listener);
}

void AudioSystem::RemoveListener(AudioListener* listener) {
  std::erase(listeners_, listener);
}

// A handle matches only until its voice is released. If voice 3 was started at generation 7,
// releasing it moves it to 8, so the old handle cannot stop or query whatever plays there next.
bool AudioSystem::Valid(VoiceHandle handle) const {
  return handle.index >= 0 && size_t(handle.index) < voices_.size() &&
         voices_[size_t(handle.index)].busy &&
         voices_[size_t(handle.index)].generation == handle.generation;
}

int AudioSystem::PickVoice() {
  for (size_t i = 0; i < voices_.size(); ++i)
    if (!voices_[i].busy) return int(i);
  // A voice that ended since the last reap is as good as free.
  for (size_t i = 0; i < voices_.size(); ++i) {
    if (backend_->State(int(i)) == VoiceState::Stopped) {
      Release(voices_[i]);
      return int(i);
    }
  }
  // All busy: take the oldest sound that ends by itself, else the oldest loop.
  int oldest = -1;
  int oldestLoop = -1;
  for (size_t i = 0; i < voices_.size(); ++i) {
    const Voice& v = voices_[i];
    // Only an owned main clip with loop set counts as a loop. With a loop of start order 4 and
    // one-shots of 5 and 6, the voice of order 5 is taken, although the loop is older.
    int& best = v.owner && !v.oneShot && v.owner->loop ? oldestLoop : oldest;
    if (best < 0 || v.startOrder < voices_[size_t(best)].startOrder) best = int(i);
  }
  int pick = oldest >= 0 ? oldest : oldestLoop;
  ++stolen_;
  Release(voices_[size_t(pick)]);
  return pick;
}

AudioSystem::VoiceHandle AudioSystem::Start(int index, const AudioClipPtr& clip, Voice setup) {
  assert(index >= 0 && size_t(index) < voices_.size());
  // A sound may start before this frame's Render(), so the pose is refreshed once per frame on
  // demand; otherwise the sound would begin at last frame's relative position. Without an engine
  // there is no frame count, so it is refreshed at every start.
  if (!engine_ || listenerFrame_ != engine_->GetTime().FrameCount()) PlaceListener();
  Voice& v = voices_[size_t(index)];
  // The assignment below overwrites the whole voice, so its generation is carried over first;
  // losing the count could make an old handle valid again.
  setup.generation = v.generation;
  setup.busy = true;
  setup.startOrder = ++startCounter_;
  v = setup;
  v.applied = ParamsFor(v);
  backend_->Play(index, clip, v.applied);
  return {index, v.generation};
}

VoiceParams AudioSystem::ParamsFor(const Voice& v) const {
  VoiceParams p;
  float blend = 0.0f;
  Vec3 world{0.0f};
  // Owned voices read the source's fields afresh at each call, which is how changes reach playing
  // sounds. Only one-shots use the stored volume: a source at 0.5 with a scale of 0.5 gives gain
  // 0.25.
  if (v.owner) {
    const AudioSource& s = *v.owner;
    float scale = v.oneShot ? Sanitize(v.volume, 0.0f, 1.0f, 0.0f) : 1.0f;
    p.gain = s.mute ? 0.0f : Sanitize(s.volume, 0.0f, 1.0f, 0.0f) * scale;
    p.pitch = Sanitize(s.pitch, 0.01f, 8.0f, 1.0f);
    p.loop = !v.oneShot && s.loop;
    p.minDistance = Sanitize(s.minDistance, 0.01f, 1e6f, 5.0f);
    // Keeps the range from inverting when a source sets its maximum below its minimum.
    p.maxDistance = std::max(Sanitize(s.maxDistance, 0.01f, 1e6f, 500.0f), p.minDistance);
    blend = Sanitize(s.spatialBlend, 0.0f, 1.0f, 0.0f);
    if (blend > 0.0f) world = s.GetTransform().Position();
  } else {
    p.gain = Sanitize(v.volume, 0.0f, 1.0f, 0.0f);
    blend = v.spatial;
    world = v.position;
  }
  if (blend > 0.0f) {
    // Blending moves the sound from the listener's head (2D) out to its true place (3D).
    Vec3 local = glm::inverse(listenerRotation_) * (world - listenerPosition_);
    // The direction stays and only the distance shrinks: a sound 10 m ahead at blend 0.5 is placed
    // 5 m ahead.
    p.position = local * blend;
  }
  return p;
}

void AudioSystem::Release(Voice& v) {
  // The index comes from the address, so v must be an element of voices_, not a copy.
  backend_->Stop(int(&v - voices_.data()));
  v.busy = false;
  v.owner = nullptr;
  ++v.generation;  // old handles to this voice now read as stopped
}

void AudioSystem::ReapFinished() {
  for (size_t i = 0; i < voices_.size(); ++i)
    if (voices_[i].busy && backend_->State(int(i)) == VoiceState::Stopped) Release(voices_[i]);
}

void AudioSystem::PlaceListener() {
  const Transform* pose = nullptr;
  if (!listeners_.empty()) {
    pose = &listeners_.back()->GetTransform();
  } else if (engine_) {
    Object* camera = mainCamera_.Get();
    // The cached camera is kept while it still qualifies, so the tag searches run only after it is
    // destroyed, deactivated or retagged, or when none was found.
    if (!camera || camera->IsDestroyed() || !camera->ActiveInHierarchy() ||
        !camera->CompareTag("MainCamera")) {
      camera = engine_->Scenes().Active().FindWithTag("MainCamera");
      if (!camera) camera = engine_->Scenes().Persistent().FindWithTag("MainCamera");
      mainCamera_ = camera;
    }
    if (camera) pose = &camera->GetTransform();
  }
  // With no listener at all the pose stays where it was, so sounds do not jump during a
  // scene switch.
  if (pose) {
    listenerPosition_ = pose->Position();
    listenerRotation_ = pose->Rotation();
  }
  if (engine_) listenerFrame_ = engine_->GetTime().FrameCount();
}

void AudioSystem::SyncVoices() {
  for (size_t i = 0; i < voices_.size(); ++i) {
    Voice& v = voices_[i];
    if (!v.busy) continue;
    VoiceParams p = ParamsFor(v);
    // Voices whose parameters have not changed since the last push cost no backend call.
    if (p == v.applied) continue;
    backend_->Apply(int(i), p);
    v.applied = p;
  }
}

}  // namespace sr
