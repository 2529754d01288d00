#pragma once
// Plays a clip on its object: volume, loop, play when enabled, and one-shots over it.
//
//   src->clip = Resources::Load<AudioClip>("Sounds/click");
//   src->Play();                 // restarts the clip if it was playing
//   src->PlayOneShot(horn, 0.8f); // fire and forget; does not touch the source's clip
//
// isPlaying is about the source's own clip (Play), not its one-shots. Disabling the component or
// deactivating its object stops it (one-shots too); enabling it again plays it when `playOnAwake`
// is set. With no device the source plays "in silence": isPlaying holds for the clip's length in
// unscaled time (looping: until stopped), standing still while the app is paused.
// Every play goes into the audio record (audio_record.h) with its start and its stop.

#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_record.h"
#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"

namespace cw {

class AudioSource : public Behaviour {
 public:
  Handle<AudioClip> clip;
  float volume = 1.f;  // 0..1
  bool loop = false;
  bool playOnAwake = true;
  bool mute = false;  // this source only; Audio::SetMuted mutes them all

  ~AudioSource() override;

  void Play();
  void Stop();
  void PlayOneShot(AudioClip* oneShot, float volumeScale = 1.f);
  bool isPlaying() const;
  // The mixer channel of its clip (-1: none), for diagnostics and tests.
  int channel() const { return claim_.channel; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  struct OneShot {
    size_t record = AudioRecord::kNone;
    audio_detail::ChannelClaim claim;
    double remaining = 0;  // silent runs: unscaled seconds left
  };
  float EffectiveVolume(float scale = 1.f) const;
  size_t Record(const AudioClip& c, bool oneShot, float volumeScale) const;
  void EndOneShots();
  audio_detail::ChannelClaim claim_;
  size_t record_ = AudioRecord::kNone;
  std::vector<OneShot> oneShots_;
  float claimVolume_ = -1;
  bool silentPlaying_ = false;
  double silentRemaining_ = 0;
};

// Registers "AudioSource", the behaviours of audio_triggers.h and the clip loader.
void RegisterAudioComponents(Registry& r);

}  // namespace cw
