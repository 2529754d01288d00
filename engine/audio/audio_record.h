#pragma once
// What every audio source played and when: the engine's own log of sound, kept whether or not a
// device is open, so tests (through the harness) and diagnostics can see what a player would hear.
//
//   for (const AudioPlay& p : Audio::record().plays) ...   // in start order
//   record.Count("click");                                 // plays of the clip "click"
//   record.PlayingAt("foam", frame);                       // was it sounding in that frame?
//
// A play starts at Play/PlayOneShot and stops at Stop, when its source is disabled or destroyed,
// or when a clip that does not loop has run out (noticed at the source's next update). Times are
// the game clock (scaled), the unscaled clock and the frame count at that moment.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cw {

struct AudioStamp {
  double time = 0;      // scaled game time
  double unscaled = 0;  // unscaled time
  uint64_t frame = 0;   // Time::frameCount()
};

struct AudioPlay {
  std::string source;  // object path of the source ("Tools/Sponge")
  std::string clip;    // clip name ("foam")
  bool loop = false;
  bool oneShot = false;
  float volume = 1;       // the source's own volume times the one-shot's scale, 0..1
  bool muted = false;     // the global mute (or the source's mute) was on when it started
  bool appPaused = false;  // started while the app was paused: heard from the resume on
  AudioStamp start;
  AudioStamp stop;
  bool stopped = false;

  // Sounding in `frame`: started at or before it and not yet stopped.
  bool SoundingAt(uint64_t frame) const {
    return start.frame <= frame && (!stopped || stop.frame > frame);
  }
};

struct AudioMuteChange {
  bool muted = false;
  AudioStamp at;
};

class AudioRecord {
 public:
  // A long session keeps only its latest plays: past this many, the older half is dropped.
  static constexpr size_t kMaxPlays = 20000;
  std::vector<AudioPlay> plays;
  std::vector<AudioMuteChange> muteChanges;

  // Engine side: opens a play and returns its id; Stop closes it (an unknown, dropped or closed id
  // is ignored).
  size_t Start(AudioPlay play);
  void Stop(size_t id);
  static constexpr size_t kNone = static_cast<size_t>(-1);

  // Plays of the clip (all clips when empty), in start order.
  std::vector<const AudioPlay*> Of(std::string_view clip) const;
  size_t Count(std::string_view clip) const { return Of(clip).size(); }
  // A play of the clip sounding in `frame`.
  bool PlayingAt(std::string_view clip, uint64_t frame) const;
  // A play of the clip that has not stopped.
  bool PlayingNow(std::string_view clip) const;
  void Clear();

 private:
  size_t dropped_ = 0;  // ids below this were dropped
};

// The stamp of this moment.
AudioStamp AudioNow();

namespace Audio {
// The record of this run (one per app, like the device).
AudioRecord& record();
}  // namespace Audio

}  // namespace cw
