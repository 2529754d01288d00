#include "engine/audio/audio_clip.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include "engine/audio/audio.h"
#include "engine/core/assets.h"
#include "engine/log/log.h"
#include "engine/platform/files.h"

namespace cw {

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
                                                const std::string& file) {
  SDL_AudioSpec wav;
  Uint8* data = nullptr;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(wavBytes.data(), static_cast<int>(wavBytes.size())), 1, &wav,
                      &data, &bytes)) {
    Log::Error("AudioClip: cannot read \"" + file + "\": " + SDL_GetError());
    return nullptr;
  }
  SDL_FreeWAV(data);
  std::unique_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = name;
  clip->file_ = file;
  clip->wav_ = std::move(wavBytes);
  const int frameBytes = wav.channels * (SDL_AUDIO_BITSIZE(wav.format) / 8);
  if (wav.freq > 0 && frameBytes > 0)
    clip->length_ = static_cast<float>(static_cast<double>(bytes) / frameBytes / wav.freq);
  return clip;
}

AudioClip::~AudioClip() { ReleaseChunk(); }

Mix_Chunk* AudioClip::chunk() {
  if (chunk_ || chunkFailed_ || !Audio::Open()) return chunk_;
  chunk_ = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav_.data(), static_cast<int>(wav_.size())), 1);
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
  Resources::RegisterLoader<AudioClip>([](const std::string& path) -> std::unique_ptr<AudioClip> {
    const std::string file = Resources::Find(path, {".wav"});
    if (file.empty()) return nullptr;
    auto bytes = Resources::Read(file);
    if (!bytes) return nullptr;
    const size_t slash = path.rfind('/');
    return AudioClip::FromBytes(slash == std::string::npos ? path : path.substr(slash + 1),
                                std::move(*bytes), file);
  });
}

}  // namespace cw
