/*
 * Logs plays in start order and hands out ids that outlive trimming. An id is dropped_ plus the
 * index in `plays`, so whatever removes entries from the front must raise dropped_ by the same
 * count.
 */
#include "engine/audio/audio_record.h"

#include "engine/core/time.h"

namespace cw {

size_t AudioRecord::Start(AudioPlay play) {
  // At 20000 plays the oldest 10000 go; the next play lands at index 10000 and gets id 20000,
  // continuing the sequence.
  if (plays.size() >= kMaxPlays) {
    const size_t drop = plays.size() / 2;
    plays.erase(plays.begin(), plays.begin() + static_cast<std::ptrdiff_t>(drop));
    dropped_ += drop;
  }
  play.start = AudioNow();
  play.stopped = false;
  plays.push_back(std::move(play));
  return dropped_ + plays.size() - 1;
}

void AudioRecord::Stop(size_t id) {
  // Testing against dropped_ first keeps the unsigned subtraction from wrapping.
  if (id == kNone || id < dropped_ || id - dropped_ >= plays.size()) return;
  AudioPlay& p = plays[id - dropped_];
  if (p.stopped) return;
  p.stopped = true;
  p.stop = AudioNow();
}

// The pointers refer into `plays` and last only until Start or Clear changes it.
std::vector<const AudioPlay*> AudioRecord::Of(std::string_view clip) const {
  std::vector<const AudioPlay*> out;
  for (const auto& p : plays)
    if (clip.empty() || p.clip == clip) out.push_back(&p);
  return out;
}

bool AudioRecord::PlayingAt(std::string_view clip, uint64_t frame) const {
  for (const AudioPlay* p : Of(clip))
    if (p->SoundingAt(frame)) return true;
  return false;
}

bool AudioRecord::PlayingNow(std::string_view clip) const {
  for (const AudioPlay* p : Of(clip))
    if (!p->stopped) return true;
  return false;
}

void AudioRecord::Clear() {
  dropped_ += plays.size();  // ids handed out before stay unknown
  plays.clear();
  muteChanges.clear();
}

AudioStamp AudioNow() {
  return {Time::timeAsDouble(), Time::unscaledTimeAsDouble(), Time::frameCount()};
}

}  // namespace cw
