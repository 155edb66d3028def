/*
 * Plays clips through OpenAL, either on the default output device or into a loopback device that
 * hands its samples to the caller. Each factory fills an Impl, which owns the device, the context,
 * one source per voice and a cache of uploaded clips, and gives null when a step fails. A voice
 * index is a direct index into the sources, whose number is fixed once Init returns. Playback
 * state lives in OpenAL alone: State and Offset query the source each time.
 */
#include "engine/audio/openal_backend.h"

#include "engine/audio/openal_ext.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"

namespace sr {

struct OpenAlBackend::Impl {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  bool loopback = false;
  int sampleRate = 0;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
  bool floatBuffers = false;
  std::vector<ALuint> sources;
  struct Buffer {
    AudioClipPtr clip;  // keeps the samples' owner alive as long as OpenAL holds a copy
    ALuint id = 0;
  };
  // Keyed by the clip's address. The shared pointer in each entry stops that address from being
  // reused by a different clip, which would then find the wrong sound. Entries stay until the
  // destructor.
  std::unordered_map<const AudioClip*, Buffer> buffers;

  // Also cleans up after a half-finished open: without a context only the device is closed.
  // Sources let go of their buffers first because OpenAL refuses to delete a buffer still attached
  // to one, and the context must go before its device.
  ~Impl() {
    if (context) {
      MakeCurrent();
      for (ALuint s : sources) {
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);
      }
      if (!sources.empty()) alDeleteSources(ALsizei(sources.size()), sources.data());
      for (auto& [clip, buffer] : buffers) alDeleteBuffers(1, &buffer.id);
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
  }

  void MakeCurrent() const {
    if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
  }

  // Sets up the context and the sources; false when not even one source could be made.
  bool Init(const ALCint* attributes, int voices) {
    context = alcCreateContext(device, attributes);
    if (!context) return false;
    MakeCurrent();
    floatBuffers = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    // Clears any earlier error, so that the check in the loop sees only what alGenSources reports.
    alGetError();
    sources.reserve(size_t(std::max(voices, 1)));
    for (int i = 0; i < voices; ++i) {
      ALuint s = 0;
      alGenSources(1, &s);
      // Keeps the sources made so far: if 32 are asked for and the 21st fails, the backend has 20
      // voices.
      if (alGetError() != AL_NO_ERROR) break;  // the device's source limit
      alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
      alSourcef(s, AL_ROLLOFF_FACTOR, 1.0f);
      sources.push_back(s);
    }
    return !sources.empty();
  }

  // The OpenAL buffer holding `clip`, made on first use; 0 when OpenAL refuses it.
  ALuint BufferFor(const AudioClipPtr& clip) {
    auto it = buffers.find(clip.get());
    if (it != buffers.end()) return it->second.id;
    ALuint id = 0;
    alGetError();
    alGenBuffers(1, &id);
    std::span<const float> samples = clip->Samples();
    if (floatBuffers) {
      alBufferData(id, AL_FORMAT_MONO_FLOAT32, samples.data(), ALsizei(samples.size_bytes()),
                   clip->SampleRate());
    } else {
      std::vector<int16_t> pcm(samples.size());
      // Scales to 16 bits and truncates toward zero: 1.0 gives 32767, -1.0 gives -32767 and 0.5
      // gives 16383. This relies on samples staying within [-1, 1].
      for (size_t i = 0; i < samples.size(); ++i) pcm[i] = int16_t(samples[i] * 32767.0f);
      alBufferData(id, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * sizeof(int16_t)),
                   clip->SampleRate());
    }
    if (ALenum error = alGetError(); error != AL_NO_ERROR) {
      Log::Error("Audio: OpenAL refused clip '{}' (error 0x{:x}); it stays silent", clip->Name(),
                 unsigned(error));
      // A refused clip is not cached, so the next Play of it tries the upload again and logs
      // again.
      alDeleteBuffers(1, &id);
      return 0;
    }
    buffers.emplace(clip.get(), Buffer{clip, id});
    return id;
  }

  // The caller must have made the context current.
  void ApplyParams(ALuint s, const VoiceParams& p) const {
    alSourcef(s, AL_GAIN, p.gain);
    alSourcef(s, AL_PITCH, p.pitch);
    alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    // Our axes are x right, y up, z forward; OpenAL's listener looks down -z.
    alSource3f(s, AL_POSITION, p.position.x, p.position.y, -p.position.z);
    // With the clamped inverse model and rolloff 1, distance gain is min / distance between the
    // two limits. For 5 and 500, a voice at 10 m plays at 0.5 and one at 500 m or beyond at 0.01;
    // the origin counts as 5 m, so it has no loss.
    alSourcef(s, AL_REFERENCE_DISTANCE, p.minDistance);
    alSourcef(s, AL_MAX_DISTANCE, p.maxDistance);
  }
};

OpenAlBackend::OpenAlBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defined here because Impl is an incomplete type in the header.
OpenAlBackend::~OpenAlBackend() = default;

std::unique_ptr<OpenAlBackend> OpenAlBackend::OpenDevice(int voices) {
  auto impl = std::make_unique<Impl>();
  impl->device = alcOpenDevice(nullptr);
  // Returning early destroys impl, which closes whatever was opened.
  if (!impl->device || !impl->Init(nullptr, voices)) return nullptr;
  ALCint rate = 0;
  alcGetIntegerv(impl->device, ALC_FREQUENCY, 1, &rate);
  impl->sampleRate = rate;
  return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(std::move(impl)));
}

std::unique_ptr<OpenAlBackend> OpenAlBackend::OpenLoopback(int sampleRate, int voices) {
  if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) return nullptr;
  auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto formatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
      alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  auto render =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!openLoopback || !formatSupported || !render) return nullptr;

  auto impl = std::make_unique<Impl>();
  impl->device = openLoopback(nullptr);
  if (!impl->device) return nullptr;
  if (formatSupported(impl->device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT) != ALC_TRUE)
    return nullptr;
  // Key and value pairs ended by 0. Channels and type must match the interleaved stereo floats
  // that Render passes as its buffer.
  const ALCint attributes[] = {ALC_FREQUENCY,
                               sampleRate,
                               ALC_FORMAT_CHANNELS_SOFT,
                               ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,
                               ALC_HRTF_SOFT,
                               ALC_FALSE,
                               0};
  if (!impl->Init(attributes, voices)) return nullptr;
  impl->loopback = true;
  impl->sampleRate = sampleRate;
  impl->renderSamples = render;
  return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(std::move(impl)));
}

std::string OpenAlBackend::DeviceName() const {
  const ALCchar* name = nullptr;
  if (alcIsExtensionPresent(impl_->device, "ALC_ENUMERATE_ALL_EXT") == ALC_TRUE)
    name = alcGetString(impl_->device, ALC_ALL_DEVICES_SPECIFIER);
  if (!name) name = alcGetString(impl_->device, ALC_DEVICE_SPECIFIER);
  return name ? name : "";
}

std::string_view OpenAlBackend::Name() const {
  return impl_->loopback ? "openal-loopback" : "openal";
}

int OpenAlBackend::VoiceCount() const {
  return int(impl_->sources.size());
}

int OpenAlBackend::SampleRate() const {
  return impl_->sampleRate;
}

void OpenAlBackend::Play(int voice, const AudioClipPtr& clip, const VoiceParams& params) {
  assert(clip && !clip->Empty() && "OpenAlBackend::Play needs a clip with samples");
  impl_->MakeCurrent();
  ALuint s = impl_->sources[voice];
  // OpenAL rejects a buffer change on a playing or paused source, so the stop has to come first.
  alSourceStop(s);
  ALuint buffer = impl_->BufferFor(clip);
  alSourcei(s, AL_BUFFER, ALint(buffer));
  // The source is now stopped with no buffer, so State reports Stopped and the voice counts as
  // finished.
  if (buffer == 0) return;
  // Set before the start, so the first samples already have the right gain, pitch and position.
  impl_->ApplyParams(s, params);
  alSourcePlay(s);
}

void OpenAlBackend::Apply(int voice, const VoiceParams& params) {
  impl_->MakeCurrent();
  impl_->ApplyParams(impl_->sources[voice], params);
}

void OpenAlBackend::Stop(int voice) {
  impl_->MakeCurrent();
  alSourceStop(impl_->sources[voice]);
}

void OpenAlBackend::Pause(int voice) {
  impl_->MakeCurrent();
  alSourcePause(impl_->sources[voice]);
}

void OpenAlBackend::Resume(int voice) {
  impl_->MakeCurrent();
  ALint state = 0;
  alGetSourcei(impl_->sources[voice], AL_SOURCE_STATE, &state);
  // alSourcePlay restarts a playing source from its beginning and would replay a stopped one, so
  // only a paused source gets it.
  if (state == AL_PAUSED) alSourcePlay(impl_->sources[voice]);
}

VoiceState OpenAlBackend::State(int voice) const {
  impl_->MakeCurrent();
  ALint state = AL_STOPPED;
  alGetSourcei(impl_->sources[voice], AL_SOURCE_STATE, &state);
  if (state == AL_PLAYING) return VoiceState::Playing;
  if (state == AL_PAUSED) return VoiceState::Paused;
  // Covers AL_INITIAL too, the state of a source that has never played.
  return VoiceState::Stopped;
}

float OpenAlBackend::Offset(int voice) const {
  impl_->MakeCurrent();
  ALfloat seconds = 0.0f;
  alGetSourcef(impl_->sources[voice], AL_SEC_OFFSET, &seconds);
  return seconds;
}

void OpenAlBackend::SetListenerGain(float gain) {
  impl_->MakeCurrent();
  alListenerf(AL_GAIN, gain);
}

bool OpenAlBackend::RendersOnDemand() const {
  return impl_->loopback;
}

int OpenAlBackend::Render(std::span<float> out) {
  if (!impl_->loopback) return 0;
  impl_->MakeCurrent();
  // Two floats make one frame: 960 floats give 480 frames. An odd last float is left unwritten.
  int frames = int(out.size() / 2);
  if (frames > 0) impl_->renderSamples(impl_->device, out.data(), frames);
  return frames;
}

}  // namespace sr
