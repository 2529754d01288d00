#include "engine/audio/audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_record.h"
#include "engine/log/log.h"
#include "engine/platform/process_state.h"
#include "engine/render/app_pause.h"

namespace cw {

namespace {
constexpr int kStartChannels = 32;
constexpr int kMaxChannels = 256;

// What was last started on one mixer channel. A sound that ends by itself leaves its entry in
// place until the channel is used again or halted; serial 0 marks an entry with nothing to
// control.
struct Channel {
  const void* owner = nullptr;
  uint64_t serial = 0;
  float volume = 1;
};

// `tried` and `device` together give three states: not tried yet, open, and tried but silent.
struct State {
  bool tried = false;
  bool device = false;
  bool muted = false;
  float master = 1;
  int pauseListener = 0;
  uint64_t nextSerial = 1;
  std::vector<Channel> channels;
  std::vector<AudioClip*> clips;
  AudioRecord record;
  int rate = 0, frameBytes = 0;
  std::atomic<uint64_t> mixedFrames{0};  // written by the device's thread
};

State& S() { return ProcessState::Get<State>("Audio"); }

// Maps a 0..1 volume to the mixer's 0..128 scale: volume 0.5 with master 0.5 gives 32. Non-finite
// input is caught first because neither the clamp nor the rounding can be relied on for NaN.
int MixerVolume(float volume) {
  const State& s = S();
  if (s.muted || !std::isfinite(volume)) return 0;
  return static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * s.master * MIX_MAX_VOLUME));
}

// Counts what the device has been given, so a captured stream can be lined up with game events.
// Runs on the device's thread; it is handed its state rather than asking for the current one.
void CountMixed(void* state, Uint8*, int bytes) {
  // A 4096-byte buffer of 16-bit stereo, 4 bytes a frame, adds 1024 frames.
  State& s = *static_cast<State*>(state);
  if (s.frameBytes > 0) s.mixedFrames += static_cast<uint64_t>(bytes / s.frameBytes);
}

void GoSilent(const std::string& reason) {
  S().device = false;
  Log::Warning("Audio: no audio device (" + reason + "); the game runs silent");
}

// Channels are reused, so the number alone is not proof: a newer sound on the same channel has
// another serial and the old claim stops matching. The range is checked before the table is
// indexed.
bool Claimed(const audio_detail::ChannelClaim& c) {
  const State& s = S();
  return s.device && c.serial != 0 && c.channel >= 0 &&
         c.channel < static_cast<int>(s.channels.size()) &&
         s.channels[c.channel].serial == c.serial;
}
}  // namespace

namespace Audio {

bool Open() {
  State& s = S();
  if (s.tried) return s.device;
  s.tried = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    GoSilent(SDL_GetError());
    return false;
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    GoSilent(Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  s.device = true;
  // The mixer stamps a pause with SDL's millisecond clock and takes a stamp of 0 for "not paused":
  // a pause within the first millisecond after the audio starts would be lost (the sound plays on
  // through the app's pause). That clock starts here at the latest: a wait of a millisecond at
  // most (bounded all the same, for a clock that does not move).
  for (int i = 0; i < 5 && SDL_GetTicks() == 0; ++i) SDL_Delay(1);
  int freq = 0, channels = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&freq, &format, &channels)) {
    s.rate = freq;
    s.frameBytes = channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
  }
  s.mixedFrames = 0;
  Mix_SetPostMix(CountMixed, &s);
  s.channels.assign(Mix_AllocateChannels(kStartChannels), Channel{});
  s.pauseListener = AppPause::AddListener([](bool paused) {
    if (!S().device) return;
    if (paused)
      Mix_Pause(-1);
    else
      Mix_Resume(-1);
  });
  if (AppPause::paused()) Mix_Pause(-1);
  return true;
}

void OpenSilent(std::string_view reason) {
  State& s = S();
  if (s.tried) return;
  s.tried = true;
  GoSilent(std::string(reason));
}

// The order matters: the callback goes first, channels are halted before the chunks they play are
// freed, and `device` stays true until the end because ReleaseChunk frees only while the device is
// open.
void Close() {
  State& s = S();
  if (s.device) {
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    // Walks a copy, since ReleaseChunk calls UntrackClip, which erases from s.clips.
    for (AudioClip* c : std::vector<AudioClip*>(s.clips)) c->ReleaseChunk();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  if (s.pauseListener) AppPause::RemoveListener(s.pauseListener);
  s.pauseListener = 0;
  // Mute, master volume, the record and nextSerial are kept. Because serials go on counting, a
  // claim from before Close cannot match a sound started after a reopen.
  s.clips.clear();
  s.channels.clear();
  s.device = false;
  s.tried = false;
  s.rate = s.frameBytes = 0;
}

bool silent() { return S().tried && !S().device; }
bool deviceOpen() { return S().device; }

void SetMuted(bool m) {
  State& s = S();
  // Only a real change is recorded, but the volumes below are set again on every call;
  // SetMasterVolume relies on that.
  if (s.muted != m) s.record.muteChanges.push_back({m, AudioNow()});
  s.muted = m;
  if (!s.device) return;
  for (size_t i = 0; i < s.channels.size(); ++i)
    if (s.channels[i].serial) Mix_Volume(static_cast<int>(i), MixerVolume(s.channels[i].volume));
}
bool muted() { return S().muted; }

void SetMasterVolume(float v) {
  S().master = std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 1.f;
  SetMuted(S().muted);  // re-applies every channel's volume
}
float masterVolume() { return S().master; }

AudioRecord& record() { return S().record; }
uint64_t streamFrames() { return S().mixedFrames.load(); }
int streamRate() { return S().rate; }

}  // namespace Audio

namespace audio_detail {

// Starts the sound first and then fills in the table entry, the volume and the pause state for the
// channel the mixer picked. An empty claim means nothing was started.
ChannelClaim PlayChunk(Mix_Chunk* chunk, int loops, float volume, const void* owner) {
  State& s = S();
  if (!s.device || !chunk) return {};
  int ch = Mix_PlayChannel(-1, chunk, loops);
  if (ch < 0) {
    // Every channel busy: add more rather than drop the sound.
    const int now = Mix_AllocateChannels(-1);
    // Doubles the count up to the cap: 32, 64, 128, 256. At 256 the sound is refused with a
    // warning.
    if (now < kMaxChannels) {
      s.channels.resize(Mix_AllocateChannels(std::min(kMaxChannels, now * 2)));
      ch = Mix_PlayChannel(-1, chunk, loops);
    }
  }
  if (ch < 0) {
    Log::Warning(std::string("Audio: cannot play a sound: ") + Mix_GetError());
    return {};
  }
  if (ch >= static_cast<int>(s.channels.size())) s.channels.resize(ch + 1);
  // Overwrites whatever finished sound was here, which makes its old claim stale.
  s.channels[ch] = {owner, s.nextSerial++, volume};
  // The mixer keeps volume per channel, so a reused channel would otherwise play at the last
  // sound's level.
  Mix_Volume(ch, MixerVolume(volume));
  // The app-wide pause reached only the channels active at that moment, so a sound started during
  // it must be paused on its own.
  if (AppPause::paused()) Mix_Pause(ch);
  return {ch, s.channels[ch].serial};
}

// Mix_Playing also counts a paused channel as playing, so an app pause does not look like the end
// of a sound.
bool Playing(const ChannelClaim& c) { return Claimed(c) && Mix_Playing(c.channel) != 0; }

void Halt(const ChannelClaim& c) {
  if (!Claimed(c)) return;
  Mix_HaltChannel(c.channel);
  S().channels[c.channel] = {};
}

void SetVolume(const ChannelClaim& c, float volume) {
  if (!Claimed(c)) return;
  // Stored before mute and master are applied, so SetMuted can work the mixer volume out again
  // later.
  S().channels[c.channel].volume = volume;
  Mix_Volume(c.channel, MixerVolume(volume));
}

void HaltOwner(const void* owner) {
  State& s = S();
  if (!s.device) return;
  for (size_t i = 0; i < s.channels.size(); ++i)
    if (s.channels[i].owner == owner && s.channels[i].serial) {
      Mix_HaltChannel(static_cast<int>(i));
      s.channels[i] = {};
    }
}

void TrackClip(AudioClip* clip) { S().clips.push_back(clip); }
void UntrackClip(AudioClip* clip) { std::erase(S().clips, clip); }

}  // namespace audio_detail

}  // namespace cw
