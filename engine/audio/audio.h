#pragma once
// The app's audio device (one per app), on SDL_mixer. The first clip or source that needs it opens
// it; when there is no device (tests, CI, a headless run) the game runs silent, says so once with a
// warning, and audio sources keep their playing state on the unscaled clock instead.
//
// The app-wide pause (engine/render/app_pause.h) pauses every channel and the silent clocks.

#include <cstdint>
#include <string>
#include <string_view>

struct Mix_Chunk;

namespace cw {

class AudioClip;

namespace Audio {

// Opens the device if that has not been tried yet; true when sound can be heard.
bool Open();
// Runs silent without trying a device; `reason` ("headless run") goes into the one warning.
void OpenSilent(std::string_view reason);
// Halts and frees everything and closes the device; the next Open tries again (tests, shutdown).
void Close();
// True once Open (or OpenSilent) has run and no device is in use.
bool silent();
bool deviceOpen();

// Global mute: every channel at volume 0 while set; the sources keep their own volumes.
void SetMuted(bool muted);
bool muted();
// Multiplies every source's volume (0..1).
void SetMasterVolume(float volume);
float masterVolume();

// Sample frames the device has mixed since it opened (0 when silent), and its rate in frames per
// second: a stream captured from the device (SDL's disk driver) lines up with game events by them.
uint64_t streamFrames();
int streamRate();

}  // namespace Audio

namespace audio_detail {
// Channel bookkeeping shared by AudioSource (one-per-app, like the device).
struct ChannelClaim {
  int channel = -1;
  uint64_t serial = 0;  // 0: nothing
};
// Plays `chunk` on a free channel (`loops`: -1 for ever) at `volume` (0..1, before master and
// mute). {-1, 0} when it cannot.
ChannelClaim PlayChunk(Mix_Chunk* chunk, int loops, float volume, const void* owner);
bool Playing(const ChannelClaim& claim);
void Halt(const ChannelClaim& claim);
void SetVolume(const ChannelClaim& claim, float volume);
// Halts every channel `owner` started (its one-shots too).
void HaltOwner(const void* owner);
// Clips holding a mixer copy, so Close can free them before the device goes.
void TrackClip(AudioClip* clip);
void UntrackClip(AudioClip* clip);
}  // namespace audio_detail

}  // namespace cw
