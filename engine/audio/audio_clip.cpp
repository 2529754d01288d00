#include "engine/audio/audio_clip.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cstring>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/assets.h"
#include "engine/log/log.h"

namespace cw {

bool AudioClip::ReadWav(const void* bytes, size_t size, float* length, std::string* error) {
  const auto* b = static_cast<const uint8_t*>(bytes);
  if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) {
    *error = "not a WAV file (no RIFF/WAVE header)";
    return false;
  }
  if (size > kMaxWavBytes) {
    *error = "is " + std::to_string(size) + " bytes, more than the " + std::to_string(kMaxWavBytes) + " allowed";
    return false;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
  SDL_AudioSpec wav;
  Uint8* data = nullptr;
  Uint32 pcm = 0;
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &wav, &data, &pcm)) {
    *error = std::string("a damaged WAV file: ") + SDL_GetError();
    return false;
  }
  SDL_FreeWAV(data);
  const int frameBytes = wav.channels * (SDL_AUDIO_BITSIZE(wav.format) / 8);
  *length = wav.freq > 0 && frameBytes > 0
                ? static_cast<float>(static_cast<double>(pcm) / frameBytes / wav.freq)
                : 0.f;
  return true;
}

namespace {
// The file's length in seconds, or false with the reason; logs nothing.
bool ReadWavFile(const std::string& file, float* length, std::string* error) {
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  if (!rw) {
    *error = std::string("cannot be read: ") + SDL_GetError();
    return false;
  }
  const Sint64 size = SDL_RWsize(rw);
  bool ok = false;
  if (size < 0 || static_cast<uint64_t>(size) > AudioClip::kMaxWavBytes) {
    *error = size < 0 ? "its size cannot be read"
                      : "is " + std::to_string(size) + " bytes, more than the " +
                            std::to_string(AudioClip::kMaxWavBytes) + " allowed";
  } else {
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (size > 0 && SDL_RWread(rw, bytes.data(), 1, bytes.size()) != bytes.size())
      *error = "cannot be read to its end";
    else
      ok = AudioClip::ReadWav(bytes.data(), bytes.size(), length, error);
  }
  SDL_RWclose(rw);
  return ok;
}
}  // namespace

std::unique_ptr<AudioClip> AudioClip::Load(const std::string& name, const std::string& file) {
  std::string error;
  float length = 0;
  if (!ReadWavFile(file, &length, &error)) {
    Log::Error("AudioClip: cannot read \"" + file + "\": " + error);
    return nullptr;
  }
  std::unique_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = name;
  clip->file_ = file;
  clip->length_ = length;
  return clip;
}

std::unique_ptr<AudioClip> AudioClip::MakeSilent(const std::string& name) {
  std::unique_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = name;
  return clip;
}

AudioClip::~AudioClip() { ReleaseChunk(); }

Mix_Chunk* AudioClip::chunk() {
  if (chunk_ || chunkFailed_ || silent() || !Audio::Open()) return chunk_;
  chunk_ = Mix_LoadWAV(file_.c_str());
  if (!chunk_) {
    chunkFailed_ = true;  // one error line, not one per play
    Log::Error("AudioClip: the mixer cannot load \"" + file_ + "\": " + Mix_GetError());
    return nullptr;
  }
  audio_detail::TrackClip(this);
  return chunk_;
}

void AudioClip::ReleaseChunk() {
  if (!chunk_) return;
  if (Audio::deviceOpen()) Mix_FreeChunk(chunk_);
  chunk_ = nullptr;
  audio_detail::UntrackClip(this);
}

void RegisterAudioClipLoader() {
  // A sound that is missing or bad is one error line and silence, never a scene that does not load.
  Resources::RegisterLoader<AudioClip>([](const std::string& path) -> std::unique_ptr<AudioClip> {
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto file = Resources::Locate(path, {".wav", ""});
    if (file.empty()) {
      Log::Error("AudioClip \"" + path + "\": no such sound among the resources; playing silence");
      return AudioClip::MakeSilent(name);
    }
    float length = 0;
    std::string error;
    if (ReadWavFile(file.string(), &length, &error)) return AudioClip::Load(name, file.string());
    Log::Error("AudioClip \"" + path + "\" (" + file.string() + "): " + error + "; playing silence");
    return AudioClip::MakeSilent(name);
  });
}

}  // namespace cw
