/*
 * Plays a clip and its one-shots either on mixer channels or, without one, against a countdown in
 * unscaled time. Play and PlayOneShot open an entry in the audio record and then ask for a
 * channel. Update notices when a sound has run out and closes its entry, while Stop ends
 * everything at once. Each play therefore has a record id beside its claim, and the two must be
 * ended together.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_triggers.h"
#include "engine/core/time.h"
#include "engine/log/log.h"
#include "engine/render/app_pause.h"

namespace cw {

// The channel table holds this object's address as owner, so its channels are halted before the
// address can be reused.
AudioSource::~AudioSource() {
  audio_detail::HaltOwner(this);
  Audio::record().Stop(record_);
  EndOneShots();
}

size_t AudioSource::Record(const AudioClip& c, bool oneShot, float volumeScale) const {
  AudioPlay p;
  p.source = gameObject().Path();
  p.clip = c.name();
  p.loop = loop && !oneShot;
  p.oneShot = oneShot;
  p.volume = EffectiveVolume(volumeScale);
  p.muted = mute || Audio::muted();
  p.appPaused = AppPause::paused();
  return Audio::record().Start(std::move(p));
}

void AudioSource::EndOneShots() {
  for (const OneShot& o : oneShots_) Audio::record().Stop(o.record);
  oneShots_.clear();
}

// Mute and master are left to the mixer side; only this source's own settings count here. Volume
// 0.5 with scale 0.5 gives 0.25.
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
  // Ends the source's one-shots as well as its clip.
  Stop();
  record_ = Record(*c, false, 1.f);
  if (Mix_Chunk* chunk = c->chunk()) {
    claim_ = audio_detail::PlayChunk(chunk, loop ? -1 : 0, EffectiveVolume(), this);
    // Remembered so that Update touches the mixer only when the volume has changed.
    claimVolume_ = EffectiveVolume();
    return;
  }
  // No device (or a clip the mixer refused): keep time as if it were heard.
  silentPlaying_ = true;
  silentRemaining_ = c->length();
}

void AudioSource::Stop() {
  // Works by owner, so it reaches the one-shots' channels along with the clip's.
  audio_detail::HaltOwner(this);
  Audio::record().Stop(record_);
  record_ = AudioRecord::kNone;
  EndOneShots();
  claim_ = {};
  silentPlaying_ = false;
  silentRemaining_ = 0;
}

void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale) {
  if (!oneShot) {
    Log::Error("AudioSource: \"" + gameObject().Path() + "\" was given no clip for a one-shot");
    return;
  }
  // The length is counted down only if no channel is claimed below.
  OneShot o{Record(*oneShot, true, volumeScale), {}, oneShot->length()};
  if (Mix_Chunk* chunk = oneShot->chunk())
    o.claim = audio_detail::PlayChunk(chunk, 0, EffectiveVolume(volumeScale), this);
  oneShots_.push_back(o);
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
  // Picks up changes to the public `volume` and `mute` fields, which have no setters. One-shots
  // keep the volume they started with.
  if (claim_.serial && EffectiveVolume() != claimVolume_) {
    claimVolume_ = EffectiveVolume();
    audio_detail::SetVolume(claim_, claimVolume_);
  }
  // Sound runs on real time: time scale 0 does not stop it, the app pause does.
  const double dt = AppPause::paused() ? 0.0 : Time::unscaledDeltaTime();
  std::erase_if(oneShots_, [dt](OneShot& o) {
    // With a channel the mixer decides; otherwise the countdown does. The small tolerance absorbs
    // rounding from repeated subtraction.
    const bool over = o.claim.serial ? !audio_detail::Playing(o.claim) : (o.remaining -= dt) <= 1e-6;
    if (over) Audio::record().Stop(o.record);
    return over;
  });
  // A looping clip has no end in silence either and waits for Stop. A clip of length 0 is over at
  // the first update.
  if (silentPlaying_ && !loop) {
    silentRemaining_ -= dt;
    if (silentRemaining_ <= 1e-6) silentPlaying_ = false;
  }
  // Closes the entry of a clip that ran out, and also of one for which PlayChunk found no channel.
  if (record_ != AudioRecord::kNone && !isPlaying()) {
    Audio::record().Stop(record_);
    record_ = AudioRecord::kNone;
  }
}

void RegisterAudioComponents(Registry& r) {
  RegisterAudioClipLoader();
  RegisterAudioTriggers(r);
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
