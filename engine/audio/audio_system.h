#pragma once
// The audio system: one output backend, a pool of voices made up front, the listener and its
// volume. It is a subsystem (the frame loop drives it) and a service (components reach it via
// engine.Service<AudioSystem>()).
//
// Each frame, after the late-frame callbacks, it places the listener (the last enabled
// AudioListener, else the active object tagged "MainCamera", else where it last was) and
// pushes every playing voice's volume, pitch and position to the backend; at the end of the
// frame it moves audio time on by the frame's unscaled time (time scale never changes pitch: a
// paused game mutes through the listener volume) and frees voices that finished.
//
// Outputs: a real device (falls back to silence with one log line when there is none), the
// OpenAL loopback device (tests: samples rendered on demand, clocked by rendered frames) and
// the null backend (headless: no samples, voice clocks run on Advance()).

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/subsystem.h"

namespace sr {

class Engine;
class AudioSource;
class AudioListener;

enum class AudioOutput {
  Device,    // the default output device; silence (the null backend) when there is none
  Loopback,  // OpenAL's loopback device: rendered only through Advance() or RenderLoopback()
  Null,      // no output at all; voices still keep time
};

struct AudioSettings {
  AudioOutput output = AudioOutput::Device;
  /// Loopback render rate in Hz (a device picks its own).
  int sampleRate = 48000;
  /// Voices made up front, shared by sources and one-shots; more requests steal the oldest.
  int voices = 32;
};

/// Level of the loopback output since the last ResetMeter(), over both channels.
struct AudioMeter {
  /// Stereo frames rendered.
  int64_t frames = 0;
  /// Sum of squared samples.
  double sumSquares = 0.0;
  /// Largest absolute sample.
  float peak = 0.0f;
  /// Root mean square over the samples rendered; 0 before any.
  float Rms() const;
};

class AudioSystem final : public Subsystem {
 public:
  /// Opens the output chosen in `settings`; a missing device gives the null backend and one
  /// information line, "Audio: no output device, sound is off". Never fails.
  explicit AudioSystem(const AudioSettings& settings = {});
  /// Stops everything, detaches its sources and listeners and uninstalls itself.
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  /// Adds this as a subsystem of `engine` and provides it as its AudioSystem service. The
  /// system must outlive that use, or be uninstalled (its destructor does so).
  void Install(Engine& engine);
  /// Undoes Install(); sources then play nothing.
  void Uninstall();
  /// The engine it is installed in, or null.
  Engine* InstalledEngine() const { return engine_; }

  /// The output in use: Null after a device or loopback that could not be opened.
  AudioOutput Output() const { return output_; }
  /// The backend's short name: "openal", "openal-loopback" or "null".
  std::string_view BackendName() const { return backend_->Name(); }

  /// The global volume over every sound, clamped to 0..1 (0 silences all; sounds keep time).
  void SetListenerVolume(float volume);
  float ListenerVolume() const { return listenerVolume_; }
  /// World position, in metres, the listener had at the last frame (or sound start).
  Vec3 ListenerPosition() const { return listenerPosition_; }
  /// World rotation the listener had at the last frame (or sound start).
  Quat ListenerRotation() const { return listenerRotation_; }

  /// Plays `clip` once, centred (2D), tied to no object, so it outlives scene loads; `volume`
  /// 0..1. False when there is no clip (or it is empty).
  bool PlayOneShot(const AudioClipPtr& clip, float volume = 1.0f);
  /// Plays `clip` once in 3D at the world point `position`, tied to no object.
  bool PlayClipAtPoint(const AudioClipPtr& clip, Vec3 position, float volume = 1.0f);
  /// Stops every voice, including those of sources.
  void StopAll();

  /// Moves audio time on by `seconds`: the loopback device renders that many frames into the
  /// meter, the null backend runs its clocks, a real device ignores it (it has its own
  /// clock). Then frees finished voices. EndFrame calls it with the unscaled frame time.
  void Advance(double seconds);
  /// Loopback only: renders `out.size() / 2` interleaved stereo frames (left, right), adds
  /// them to the meter and frees finished voices; returns the frames rendered (0 otherwise).
  int RenderLoopback(std::span<float> out);
  /// Level of everything rendered since the last ResetMeter() (loopback only).
  const AudioMeter& Meter() const { return meter_; }
  void ResetMeter() { meter_ = {}; }
  /// Output frames per second of the loopback device (0 for other outputs).
  int SampleRate() const { return backend_->SampleRate(); }

  /// Voices in the pool (the settings' count, or fewer if the device allows fewer).
  int VoiceCount() const { return int(voices_.size()); }
  /// Voices playing or paused now.
  int BusyVoices() const;
  /// Voices taken from an older sound because every voice was busy, since start.
  int64_t StolenVoices() const { return stolen_; }

  /// Frame loop: places the listener and applies every voice's parameters.
  void Render(Engine& engine, float alpha) override;
  /// Frame loop: Advance() by the frame's unscaled time.
  void EndFrame(Engine& engine) override;

 private:
  friend class AudioSource;
  friend class AudioListener;

  struct VoiceHandle {
    int index = -1;
    uint32_t generation = 0;
  };
  struct Voice {
    AudioSource* owner = nullptr;  // null for free-standing one-shots
    uint32_t generation = 0;
    uint64_t startOrder = 0;
    bool busy = false;
    bool oneShot = false;
    float volume = 1.0f;   // free-standing: the gain; owned one-shots: the volume scale
    float spatial = 0.0f;  // free-standing only
    Vec3 position{0.0f};   // free-standing only, world metres
    VoiceParams applied;
  };

  // AudioSource and AudioListener hooks.
  VoiceHandle StartVoice(const AudioClipPtr& clip, AudioSource* owner, bool oneShot,
                         float volumeScale);
  void StopVoice(VoiceHandle handle);
  void PauseVoice(VoiceHandle handle);
  void ResumeVoice(VoiceHandle handle);
  VoiceState StateOf(VoiceHandle handle) const;
  float OffsetOf(VoiceHandle handle) const;
  void StopOwnedBy(const AudioSource* owner);
  void PauseOwnedBy(const AudioSource* owner, bool pause);
  void AddSource(AudioSource* source);
  void RemoveSource(AudioSource* source);
  void AddListener(AudioListener* listener);
  void RemoveListener(AudioListener* listener);

  bool Valid(VoiceHandle handle) const;
  int PickVoice();
  VoiceHandle Start(int index, const AudioClipPtr& clip, Voice setup);
  VoiceParams ParamsFor(const Voice& voice) const;
  void Release(Voice& voice);
  void ReapFinished();
  void PlaceListener();
  void SyncVoices();
  void RenderFrames(std::span<float> out);

  std::unique_ptr<AudioBackend> backend_;
  AudioOutput output_ = AudioOutput::Null;
  Engine* engine_ = nullptr;
  std::vector<Voice> voices_;
  std::vector<AudioSource*> sources_;
  std::vector<AudioListener*> listeners_;
  ObjectRef mainCamera_;
  int64_t listenerFrame_ = -1;
  Vec3 listenerPosition_{0.0f};
  Quat listenerRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  float listenerVolume_ = 1.0f;
  uint64_t startCounter_ = 0;
  int64_t stolen_ = 0;
  double pendingFrames_ = 0.0;  // loopback frames owed by Advance, carried between calls
  std::vector<float> scratch_;  // loopback render block, sized up front
  AudioMeter meter_;
};

}  // namespace sr
