#pragma once
// Behaviours that start and stop the AudioSource on their own object from what happens in the
// scene, so sound is scene data rather than code:
//
//   behaviour        | plays                                        | stops
//   -----------------+----------------------------------------------+--------------------------------
//   AudioWhileHeld   | when the pointer presses the object's        | at the release, or as soon as
//                    | collider (a tool being dragged)              | the object has no collider left
//   AudioWhileEnabled| while the behaviour `watch` is enabled and   | when it is disabled or gone
//                    | active (a machine's blinking spray)          |
//   MusicPlayer      | its `track`, looping, when its object wakes  | never by itself (see below)
//
// MusicPlayer carries music across scenes: the first one to play lives on in the persistent scene
// (its object also carries the game's Sound_script, which keeps it across loads). A player in a
// later scene hands its track to that one, which switches only when the track differs (a track
// that is already playing goes on without restarting), and then removes its own object.

#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/handle.h"

namespace cw {

class AudioWhileHeld : public Behaviour {
 public:
  void OnPointerDown() override;
  void OnPointerUp() override;
  void Update() override;

 private:
  bool holding_ = false;
};

class AudioWhileEnabled : public Behaviour {
 public:
  Handle<Behaviour> watch;
  void Update() override;

 private:
  bool on_ = false;
};

class MusicPlayer : public Behaviour {
 public:
  Handle<AudioClip> track;
  void Awake() override;
  // Plays `clip` on this player's source unless it is already the one playing.
  void Switch(AudioClip* clip);
};

void RegisterAudioTriggers(Registry& r);

}  // namespace cw
