#pragma once
// A sound asset by resource path ("Sounds/click" -> Sounds/click.wav). Its length is read from the
// file, so silent runs know how long it would play; the mixer's copy is made when a device is open.

#include <string>

#include "engine/core/handle.h"

struct Mix_Chunk;

namespace cw {

class AudioClip : public Entity {
 public:
  static constexpr size_t kMaxWavBytes = 32u << 20;
  // Reads `file` (a WAV file of at most kMaxWavBytes); nullptr with an error line when it is not one.
  static std::unique_ptr<AudioClip> Load(const std::string& name, const std::string& file);
  // The same from a WAV file's bytes (kept for the mixer), checked as ReadWav does; `file` names it
  // in messages. With `why`, the reason goes there instead of an error line.
  static std::unique_ptr<AudioClip> FromBytes(const std::string& name, std::string wavBytes,
                                              const std::string& file, std::string* why = nullptr);
  // Checks WAV bytes (RIFF/WAVE header, then SDL's WAV reader and nothing else); the clip's length
  // in seconds, or false with `error`. Logs nothing.
  static bool ReadWav(const void* bytes, size_t size, float* length, std::string* error);
  // What a sound that cannot be loaded plays: silence (length 0, never handed to the mixer).
  static std::unique_ptr<AudioClip> MakeSilent(const std::string& name);
  bool silent() const { return wav_.empty(); }
  ~AudioClip() override;

  const std::string& name() const { return name_; }
  // Seconds of sound at normal speed.
  float length() const { return length_; }
  // The mixer's copy, loaded on first use while a device is open; nullptr when silent.
  Mix_Chunk* chunk();
  // Frees the mixer's copy (the device is closing).
  void ReleaseChunk();

 private:
  AudioClip() = default;
  std::string name_, file_;
  std::string wav_;  // the file's bytes, for the mixer's copy
  float length_ = 0;
  Mix_Chunk* chunk_ = nullptr;
  bool chunkFailed_ = false;
};

// Makes Handle<AudioClip> fields of scene files load sounds by resource path.
void RegisterAudioClipLoader();

}  // namespace cw
