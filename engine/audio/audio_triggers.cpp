/*
 * Drives the AudioSource on the same object from pointer input, from another behaviour's state, or
 * from scene loading. The first two remember whether they started the sound and act only on a
 * change. MusicPlayer looks for another player in the persistent scene, hands its track over and
 * destroys its own object.
 */
#include "engine/audio/audio_triggers.h"

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/physics.h"
#include "engine/core/reflect.h"
#include "engine/log/log.h"

namespace cw {

namespace {
AudioSource* SourceOf(const Behaviour& b, const char* who) {
  AudioSource* s = b.gameObject().GetComponent<AudioSource>();
  if (!s) Log::Error(std::string(who) + " \"" + b.gameObject().Path() + "\": no AudioSource on its object; silent");
  return s;
}
}  // namespace

void AudioWhileHeld::OnPointerDown() {
  if (AudioSource* s = SourceOf(*this, "AudioWhileHeld")) {
    s->Play();
    holding_ = true;
  }
}

void AudioWhileHeld::OnPointerUp() {
  // Update may already have ended the hold; a release that arrives later then leaves the source
  // alone.
  if (!holding_) return;
  holding_ = false;
  // Looked up directly, since a missing source is no reason for another error line here.
  if (AudioSource* s = gameObject().GetComponent<AudioSource>()) s->Stop();
}

void AudioWhileHeld::Update() {
  // A finished tool loses its collider while the finger is still down; the release then never
  // reaches it, so its sound stops here.
  if (holding_ && (!Input::GetMouseButton(0) || !gameObject().GetComponent<Collider>())) OnPointerUp();
}

void AudioWhileEnabled::Update() {
  Behaviour* w = watch.get();
  const bool on = w && w->isActiveAndEnabled();
  if (on == on_) return;
  // Set before the lookup, so a missing source is logged once per change and not at every update.
  on_ = on;
  AudioSource* s = SourceOf(*this, "AudioWhileEnabled");
  if (!s) return;
  if (on)
    s->Play();
  else
    s->Stop();
}

void MusicPlayer::Awake() {
  Engine* e = Engine::TryGet();
  MusicPlayer* live = nullptr;
  // Roots already waiting to be destroyed are skipped, so a player on its way out is not chosen.
  if (e)
    for (const auto& root : e->scenes().persistentScene().roots())
      if (auto* m = root->GetComponentInChildren<MusicPlayer>(true);
          m && m != this && !root->destroyPending())
        live = m;
  if (live) {
    // The track is passed on before this object, which holds the handle, is destroyed.
    live->Switch(track.get());
    GameObject::Destroy(&gameObject());
    return;
  }
  Switch(track.get());
}

void MusicPlayer::Switch(AudioClip* clip) {
  if (!clip) return Log::Error("MusicPlayer \"" + gameObject().Path() + "\": no track; the music is unchanged");
  AudioSource* s = SourceOf(*this, "MusicPlayer");
  if (!s) return;
  // The same track is left running, but if it has stopped it is started again.
  if (s->clip.get() == clip && s->isPlaying()) return;
  s->clip = clip;
  s->loop = true;
  s->Play();
}

void RegisterAudioTriggers(Registry& r) {
  r.Add<AudioWhileHeld>("AudioWhileHeld");
  r.Add<AudioWhileEnabled>("AudioWhileEnabled").Field("watch", &AudioWhileEnabled::watch);
  r.Add<MusicPlayer>("MusicPlayer").Field("track", &MusicPlayer::track);
}

}  // namespace cw
