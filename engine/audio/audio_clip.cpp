/*
 * Turns WAV bytes into clips whose length is known without an audio device. ReadWav walks the
 * chunks and then lets SDL decode them to measure the sound, and FromBytes keeps the checked bytes
 * in the clip. chunk() later builds the mixer's copy from those bytes and registers the clip, so
 * that closing the device can release it. The resource loader answers each failure with a silent
 * clip, which holds no bytes and never reaches the mixer.
 */
#include "engine/audio/audio_clip.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cstring>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/assets.h"
#include "engine/log/log.h"
#include "engine/platform/files.h"

namespace cw {

bool AudioClip::ReadWav(const void* bytes, size_t size, float* length, std::string* error) {
  const auto* b = static_cast<const uint8_t*>(bytes);
  // The size test comes first because the two tags together reach up to byte 12.
  if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) {
    *error = "not a WAV file (no RIFF/WAVE header)";
    return false;
  }
  if (size > kMaxWavBytes) {
    *error = "is " + std::to_string(size) + " bytes, more than the " + std::to_string(kMaxWavBytes) + " allowed";
    return false;
  }
  // The chunks are walked here first: SDL allocates what the header claims (a 44-byte file can ask
  // for gigabytes), so each chunk must lie inside the file and the format must be plain PCM.
  auto le16 = [b](size_t at) { return static_cast<uint32_t>(b[at] | (b[at + 1] << 8)); };
  // Little-endian: the bytes 44 AC 00 00 read as 0xAC44, which is 44100.
  auto le32 = [&](size_t at) { return le16(at) | (le16(at + 2) << 16); };
  bool sawFormat = false, sawData = false;
  // Each chunk is a 4-byte tag, a 4-byte length and then the body; the first one starts after the
  // 12-byte file header. The walk ends at the sound data.
  for (size_t at = 12; at + 8 <= size && !sawData;) {
    const uint32_t length = le32(at + 4);
    // Compared by subtraction, which the loop condition keeps from going below zero; adding a huge
    // claimed length to `at` could wrap where size_t is 32 bits.
    if (length > size - at - 8) {
      *error = "a damaged WAV file (a chunk runs past the end)";
      return false;
    }
    if (std::memcmp(b + at, "fmt ", 4) == 0) {
      // The fields read below reach 16 bytes into the body. A shorter format chunk ends the walk
      // and is reported as a missing format.
      if (length < 16) break;
      const uint32_t tag = le16(at + 8), channels = le16(at + 10), rate = le32(at + 12), bits = le16(at + 22);
      if ((tag != 1 && tag != 3 && tag != 0xFFFE) || channels < 1 || channels > 8 || rate < 1 || rate > 384000 ||
          (bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
        *error = "not a plain PCM WAV file (format " + std::to_string(tag) + ", " + std::to_string(channels) +
                 " channels, " + std::to_string(rate) + " Hz, " + std::to_string(bits) + " bits)";
        return false;
      }
      sawFormat = true;
    } else if (std::memcmp(b + at, "data", 4) == 0) {
      // Sound data counts only after a valid format chunk; data that comes first ends the walk
      // with an error.
      sawData = sawFormat;
      if (!sawFormat) break;
    }
    // Chunk bodies are padded to an even size: a length of 5 moves on by 8 + 5 + 1 = 14 bytes.
    at += 8 + length + (length & 1);
  }
  if (!sawFormat || !sawData) {
    *error = "a damaged WAV file (no format before the sound data)";
    return false;
  }
  // The size limit above keeps this cast within int. The stream reads the caller's bytes in place,
  // and the 1 passed to SDL_LoadWAV_RW closes it on failure as well.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
  SDL_AudioSpec wav;
  Uint8* data = nullptr;
  Uint32 pcm = 0;
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &wav, &data, &pcm)) {
    *error = std::string("a damaged WAV file: ") + SDL_GetError();
    return false;
  }
  // The samples were decoded only to check the file and learn their size in `pcm`.
  SDL_FreeWAV(data);
  // 176400 bytes of 16-bit stereo at 44100 Hz make 176400 / 4 / 44100 = 1 second.
  const int frameBytes = wav.channels * (SDL_AUDIO_BITSIZE(wav.format) / 8);
  *length = wav.freq > 0 && frameBytes > 0
                ? static_cast<float>(static_cast<double>(pcm) / frameBytes / wav.freq)
                : 0.f;
  return true;
}

std::unique_ptr<AudioClip> AudioClip::Load(const std::string& name, const std::string& file) {
  std::string error;
  auto bytes = Files::Read(file, &error);
  if (!bytes) {
    Log::Error("AudioClip: cannot read \"" + file + "\": " + error);
    return nullptr;
  }
  return FromBytes(name, std::move(*bytes), file);
}

std::unique_ptr<AudioClip> AudioClip::FromBytes(const std::string& name, std::string wavBytes,
                                                const std::string& file, std::string* why) {
  float length = 0;
  std::string error;
  if (!ReadWav(wavBytes.data(), wavBytes.size(), &length, &error)) {
    // A caller that passes `why` writes its own message, so nothing is logged here and one failure
    // gives one line.
    if (why)
      *why = error;
    else
      Log::Error("AudioClip: cannot read \"" + file + "\": " + error);
    return nullptr;
  }
  // The constructor is private, which rules out std::make_unique.
  std::unique_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = name;
  clip->file_ = file;
  clip->wav_ = std::move(wavBytes);
  clip->length_ = length;
  return clip;
}

// wav_ stays empty, and that is what silent() tests.
std::unique_ptr<AudioClip> AudioClip::MakeSilent(const std::string& name) {
  std::unique_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = name;
  return clip;
}

// Also takes the clip off the tracked list, so Close does not meet a pointer to a destroyed clip.
AudioClip::~AudioClip() { ReleaseChunk(); }

Mix_Chunk* AudioClip::chunk() {
  // silent() is tested before Audio::Open, so a silent clip does not open the device just by being
  // played. After a failed load chunk_ is null, and so is the result.
  if (chunk_ || chunkFailed_ || silent() || !Audio::Open()) return chunk_;
  chunk_ = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav_.data(), static_cast<int>(wav_.size())), 1);
  if (!chunk_) {
    chunkFailed_ = true;  // one error line, not one per play
    Log::Error("AudioClip: the mixer cannot load \"" + file_ + "\": " + Mix_GetError());
    return nullptr;
  }
  // Tracked only once a copy exists; ReleaseChunk is the matching untrack.
  audio_detail::TrackClip(this);
  return chunk_;
}

// Does nothing without a copy, so repeated calls are harmless. wav_ is kept, and chunk() can build
// a new copy after the device is reopened.
void AudioClip::ReleaseChunk() {
  if (!chunk_) return;
  if (Audio::deviceOpen()) Mix_FreeChunk(chunk_);
  chunk_ = nullptr;
  audio_detail::UntrackClip(this);
}

void RegisterAudioClipLoader() {
  // A sound that is missing or bad is one error line and silence, never a scene that does not load.
  Resources::RegisterLoader<AudioClip>([](const std::string& path) -> std::unique_ptr<AudioClip> {
    // The clip is named by the last part of its path, "Sounds/click" becoming "click"; the audio
    // record looks plays up by this name.
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string file = Resources::Find(path, {".wav"});
    if (file.empty()) {
      Log::Error("AudioClip \"" + path + "\": no such sound among the resources; playing silence");
      return AudioClip::MakeSilent(name);
    }
    // One byte past the limit is enough to know a file is too big, without reading all of it.
    auto bytes = Resources::ReadHead(file, AudioClip::kMaxWavBytes + 1);
    if (!bytes) return AudioClip::MakeSilent(name);  // ReadHead wrote the line
    std::string error;
    // Only the head of the file was read, so the true size is unknown and the message gives just
    // the limit.
    if (bytes->size() > AudioClip::kMaxWavBytes) {
      error = "more than the " + std::to_string(AudioClip::kMaxWavBytes) + " bytes allowed";
    } else if (auto clip = AudioClip::FromBytes(name, std::move(*bytes), file, &error)) {
      return clip;
    }
    Log::Error("AudioClip \"" + path + "\" (" + file + "): " + error + "; playing silence");
    return AudioClip::MakeSilent(name);
  });
}

}  // namespace cw
