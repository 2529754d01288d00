#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/log/log.h"
#include "engine/render/app_pause.h"

namespace cw {

AudioSource::~AudioSource() { audio_detail::HaltOwner(this); }

float AudioSource::EffectiveVolume(float scale) const {
  if (mute || !std::isfinite(volume) || !std::isfinite(scale)) return 0.f;
  return std::clamp(volume, 0.f, 1.f) * std::clamp(scale, 0.f, 1.f);
}

void AudioSource::Play() {
  AudioClip* c = clip.get();
  if (!c) {
    Log::Error("AudioSource: \"" + gameObject().Path() + "\" has no clip to play");
    return;
  }
  Stop();
  if (Mix_Chunk* chunk = c->chunk()) {
    claim_ = audio_detail::PlayChunk(chunk, loop ? -1 : 0, EffectiveVolume(), this);
    claimVolume_ = EffectiveVolume();
    return;
  }
  // No device (or a clip the mixer refused): keep time as if it were heard.
  silentPlaying_ = true;
  silentRemaining_ = c->length();
}

void AudioSource::Stop() {
  audio_detail::HaltOwner(this);
  claim_ = {};
  silentPlaying_ = false;
  silentRemaining_ = 0;
}

void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale) {
  if (!oneShot) {
    Log::Error("AudioSource: \"" + gameObject().Path() + "\" was given no clip for a one-shot");
    return;
  }
  if (Mix_Chunk* chunk = oneShot->chunk())
    audio_detail::PlayChunk(chunk, 0, EffectiveVolume(volumeScale), this);
}

bool AudioSource::isPlaying() const {
  if (silentPlaying_) return true;
  return audio_detail::Playing(claim_);
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Update() {
  if (claim_.serial && EffectiveVolume() != claimVolume_) {
    claimVolume_ = EffectiveVolume();
    audio_detail::SetVolume(claim_, claimVolume_);
  }
  if (!silentPlaying_ || loop || AppPause::paused()) return;
  // Sound runs on real time: time scale 0 does not stop it, the app pause does.
  silentRemaining_ -= Time::unscaledDeltaTime();
  if (silentRemaining_ <= 1e-6) silentPlaying_ = false;
}

void RegisterAudioComponents(Registry& r) {
  RegisterAudioClipLoader();
  r.Add<AudioSource>("AudioSource")
      .Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("mute", &AudioSource::mute)
      .Op("Play", &AudioSource::Play)
      .Op("Stop", &AudioSource::Stop);
}

}  // namespace cw
