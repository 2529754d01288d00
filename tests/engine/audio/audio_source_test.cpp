#include "engine/audio/audio_source.h"

#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "engine/audio/audio_triggers.h"
#include "engine/core/assets.h"
#include "engine/core/camera.h"
#include "engine/core/physics.h"
#include "engine/core/time.h"
#include "engine/harness/harness.h"
#include "engine/render/app_pause.h"

namespace cw {
namespace {

// A 16-bit mono WAV of `seconds` of a quiet tone.
void WriteWav(const std::filesystem::path& file, float seconds, int rate = 22050) {
  const uint32_t frames = static_cast<uint32_t>(seconds * rate);
  const uint32_t dataBytes = frames * 2;
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out << "RIFF";
  u32(36 + dataBytes);
  out << "WAVEfmt ";
  u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
  out << "data";
  u32(dataBytes);
  for (uint32_t i = 0; i < frames; ++i) u16(static_cast<uint16_t>((i % 50) * 40));
}

// Names SDL's audio driver. A member ahead of the harness, so the name is set before anything the
// fixture builds could start SDL's audio: these tests must never reach the machine's real device,
// whose timing and state belong to whoever else is using it (that made them fail now and then).
struct AudioDriver {
  explicit AudioDriver(const char* name) { setenv("SDL_AUDIODRIVER", name, 1); }
  ~AudioDriver() { unsetenv("SDL_AUDIODRIVER"); }
};

// While one lives, the open device's mixing thread is held: no clip advances or ends, so a check
// cannot race a short clip on a slow or busy machine. SDL's device lock is recursive, so the mixer
// calls made meanwhile still work.
struct HeldDevice {
  SDL_AudioDeviceID id = 1;
  HeldDevice() {
    while (id < 32 && SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_PLAYING) ++id;
    if (id < 32)
      SDL_LockAudioDevice(id);
    else
      id = 0;
  }
  ~HeldDevice() {
    if (id) SDL_UnlockAudioDevice(id);
  }
};

// A harness whose resources come from its own data directory, with "Sounds/beep" (0.25 s) and
// "Sounds/loop" (1 s), on the audio driver the test names (a missing one: no device).
struct AudioFixture : ::testing::Test {
  explicit AudioFixture(const char* driver = "cw-no-such-driver") : driver_(driver) {}
  AudioDriver driver_;
  Harness h{{.registrations = {RegisterAudioComponents}}};

  void SetUp() override {
    std::filesystem::create_directories(std::filesystem::path(h.dataDir()) / "Sounds");
    WriteWav(std::filesystem::path(h.dataDir()) / "Sounds" / "beep.wav", 0.25f);
    WriteWav(std::filesystem::path(h.dataDir()) / "Sounds" / "loop.wav", 1.f);
    Resources::SetRoots({h.dataDir()});
  }
  void TearDown() override {
    AppPause::Set(false);
    Audio::SetMuted(false);
    Audio::Close();
  }
  AudioSource* Source(const std::string& clip, bool loop = false) {
    AudioSource* src = nullptr;
    h.BuildScene([&](Scene& s) {
      src = s.CreateObject("Btn_sound")->AddComponent<AudioSource>();
      src->playOnAwake = false;
    });
    src->clip = Resources::Load<AudioClip>(clip);
    src->loop = loop;
    return src;
  }
  std::filesystem::path WriteScene(const std::string& text) {
    auto path = std::filesystem::path(h.dataDir()) / "scene.json";
    std::ofstream(path) << text;
    return path;
  }
};

TEST_F(AudioFixture, WithoutADeviceTheGameRunsSilentSaysSoOnceAndKeepsTime) {
  AudioSource* beep = Source("Sounds/beep");
  ASSERT_NE(beep->clip.get(), nullptr);
  EXPECT_NEAR(beep->clip->length(), 0.25f, 1e-3);
  AudioSource* music = h.scene().CreateObject("Music")->AddComponent<AudioSource>();
  music->clip = Resources::Load<AudioClip>("Sounds/loop");
  music->loop = true;

  beep->Play();
  music->Play();
  beep->PlayOneShot(music->clip.get());
  EXPECT_TRUE(Audio::silent());
  EXPECT_EQ(h.log().Count(LogLevel::kWarning), 1u);
  EXPECT_TRUE(h.log().Contains(LogLevel::kWarning, "Audio: no audio device"));
  EXPECT_TRUE(beep->isPlaying());

  Time::SetTimeScale(0);  // sound keeps real time
  h.StepSeconds(0.2f);
  EXPECT_TRUE(beep->isPlaying());
  h.StepSeconds(0.1f);
  EXPECT_FALSE(beep->isPlaying());
  Time::SetTimeScale(1);

  h.StepSeconds(2.f);
  EXPECT_TRUE(music->isPlaying()) << "a looping clip plays until stopped";
  music->Stop();
  EXPECT_FALSE(music->isPlaying());

  beep->Play();
  beep->Play();  // a restart, not a second voice
  AppPause::Set(true);
  h.StepSeconds(1.f);
  EXPECT_TRUE(beep->isPlaying()) << "the app pause holds the clock";
  AppPause::Set(false);
  h.StepSeconds(0.3f);
  EXPECT_FALSE(beep->isPlaying());
  EXPECT_EQ(h.log().Count(LogLevel::kWarning), 1u);
  EXPECT_EQ(h.log().Count(LogLevel::kError), 0u);
}

TEST_F(AudioFixture, AHeadlessRunGoesSilentWithItsReasonAndNeverTriesADevice) {
  Audio::OpenSilent("headless run");
  EXPECT_FALSE(Audio::Open());
  AudioSource* beep = Source("Sounds/beep");
  beep->Play();
  EXPECT_TRUE(beep->isPlaying());
  EXPECT_EQ(
      h.log().Texts(LogLevel::kWarning),
      std::vector<std::string>{"Audio: no audio device (headless run); the game runs silent"});
}

TEST_F(AudioFixture, MissingOrBadClipsGiveOneErrorLineAndSilence) {
  AudioSource* src = Source("Sounds/none");
  ASSERT_NE(src->clip.get(), nullptr);
  EXPECT_TRUE(src->clip->silent());
  EXPECT_EQ(src->clip->length(), 0.f);
  EXPECT_EQ(h.log().Texts(LogLevel::kError).size(), 1u);
  EXPECT_TRUE(h.log().Contains(LogLevel::kError, "\"Sounds/none\": no such sound"));
  h.log().Clear();
  src->Play();  // silence: no mixer call, no further line
  EXPECT_EQ(h.log().Count(LogLevel::kError), 0u);
  src->Stop();
  src->clip.Reset();
  src->Play();
  src->PlayOneShot(nullptr);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_TRUE(h.log().Contains(LogLevel::kError, "\"Btn_sound\" has no clip to play"));
  EXPECT_TRUE(h.log().Contains(LogLevel::kError, "no clip for a one-shot"));

  // Content decides, not the name: text, a RIFF that is not WAVE, a WAVE header with no data.
  const std::pair<const char*, std::string> bad[] = {
      {"text", "not a sound"},
      {"avi", std::string("RIFF\x04\0\0\0AVI ", 12)},
      {"cut", std::string("RIFF\x24\0\0\0WAVEfmt ", 16)},
      // 44 bytes whose data chunk claims 2.4 GB: SDL would allocate it all.
      {"claims", std::string("RIFF3\x0c\x00\x32WAVEfmt \x10\0\0\0\x01\0\x01\0\x44\xac\0\0\x88\x58\x01\0\x02\0\x10\0"
                             "data\x0e\x0c\x00\x91", 44)},
      {"adpcm", std::string("RIFF\x28\0\0\0WAVEfmt \x10\0\0\0\x02\0\x01\0\x44\xac\0\0\x88\x58\x01\0\x02\0\x04\0"
                            "data\x04\0\0\0\0\0\0\0", 48)},
  };
  for (const auto& [name, bytes] : bad)
    std::ofstream(std::filesystem::path(h.dataDir()) / "Sounds" / (std::string(name) + ".wav"),
                  std::ios::binary)
        << bytes;
  Resources::SetRoots({h.dataDir()});  // the folder's index is taken when it is mounted
  for (const auto& [name, bytes] : bad) {
    h.log().Clear();
    AudioClip* c = Resources::Load<AudioClip>(std::string("Sounds/") + name);
    ASSERT_NE(c, nullptr) << name;
    EXPECT_TRUE(c->silent()) << name;
    EXPECT_EQ(h.log().Texts(LogLevel::kError).size(), 1u) << name;
    EXPECT_TRUE(h.log().Contains(LogLevel::kError, "playing silence")) << name;
  }
}

TEST_F(AudioFixture, SceneSourcesPlayOnEnableStopOnDisableAndBadClipsNameTheField) {
  std::string error;
  ASSERT_TRUE(h.LoadSceneFile(WriteScene(R"({"objects": [{"name": "Music", "components": [
      {"type": "AudioSource", "clip": "Sounds/loop", "loop": true, "volume": 0.5}]}]})"),
                              &error))
      << error;
  GameObject* music = GameObject::Find("Music");
  auto* src = music->GetComponent<AudioSource>();
  EXPECT_FLOAT_EQ(src->volume, 0.5f);
  EXPECT_TRUE(src->isPlaying()) << "playOnAwake is on by default";
  music->SetActive(false);
  EXPECT_FALSE(src->isPlaying());
  music->SetActive(true);
  EXPECT_TRUE(src->isPlaying());

  // A missing sound does not keep the scene from loading: it is silence and one error line.
  h.log().Clear();
  EXPECT_TRUE(h.LoadSceneFile(WriteScene(R"({"objects": [{"name": "Horn", "components": [
      {"type": "AudioSource", "clip": "Sounds/missing"}]}]})"),
                              &error))
      << error;
  EXPECT_TRUE(h.log().Contains(LogLevel::kError, "\"Sounds/missing\""));
  EXPECT_TRUE(GameObject::Find("Horn")->GetComponent<AudioSource>()->clip->silent());
}

TEST_F(AudioFixture, TheRecordHoldsEveryPlayFromItsStartToItsStop) {
  AudioSource* beep = Source("Sounds/beep");
  AudioSource* music = h.scene().CreateObject("Music")->AddComponent<AudioSource>();
  music->playOnAwake = false;
  music->clip = Resources::Load<AudioClip>("Sounds/loop");
  music->loop = true;
  const AudioRecord& rec = h.audio();

  h.Step();
  const uint64_t first = Time::frameCount();
  beep->Play();
  music->Play();
  beep->PlayOneShot(Resources::Load<AudioClip>("Sounds/loop"), 0.5f);
  ASSERT_EQ(rec.plays.size(), 3u);
  EXPECT_EQ(rec.plays[0].source, "Btn_sound");
  EXPECT_EQ(rec.plays[0].clip, "beep");
  EXPECT_EQ(rec.plays[0].start.frame, first);
  EXPECT_TRUE(rec.plays[1].loop);
  EXPECT_TRUE(rec.plays[2].oneShot);
  EXPECT_FLOAT_EQ(rec.plays[2].volume, 0.5f);

  h.StepSeconds(0.3f);  // the beep (0.25 s) has run out; the one-shot (1 s) and the loop have not
  EXPECT_TRUE(rec.plays[0].stopped);
  EXPECT_NEAR(rec.plays[0].stop.unscaled - rec.plays[0].start.unscaled, 0.25, 1.5 * Harness::kFrame);
  EXPECT_FALSE(rec.plays[2].stopped);
  h.StepSeconds(0.8f);
  EXPECT_TRUE(rec.plays[2].stopped) << "a one-shot ends with its clip";
  EXPECT_FALSE(rec.plays[1].stopped);
  EXPECT_TRUE(rec.PlayingNow("loop"));

  beep->Play();
  beep->Play();  // a restart closes the first play and opens another
  ASSERT_EQ(rec.Count("beep"), 3u);
  EXPECT_TRUE(rec.Of("beep")[1]->stopped);
  music->gameObject().SetActive(false);
  EXPECT_TRUE(rec.plays[1].stopped) << "a deactivated source stops";
  EXPECT_EQ(rec.plays[1].stop.frame, Time::frameCount());
  EXPECT_TRUE(rec.PlayingAt("loop", first)) << "and the record still says when it sounded";
  EXPECT_FALSE(rec.PlayingAt("loop", Time::frameCount()));

  Audio::SetMuted(true);
  beep->Play();
  EXPECT_TRUE(rec.Of("beep").back()->muted);
  ASSERT_EQ(rec.muteChanges.size(), 1u);
  EXPECT_TRUE(rec.muteChanges[0].muted);
  AppPause::Set(true);
  beep->Play();
  EXPECT_TRUE(rec.Of("beep").back()->appPaused);
}

TEST_F(AudioFixture, ALongSessionKeepsItsLatestPlaysAndStillClosesTheOpenOne) {
  AudioSource* beep = Source("Sounds/beep");
  for (size_t i = 0; i <= AudioRecord::kMaxPlays; ++i) beep->Play();
  const AudioRecord& rec = h.audio();
  EXPECT_LE(rec.plays.size(), AudioRecord::kMaxPlays);
  EXPECT_GT(rec.plays.size(), AudioRecord::kMaxPlays / 2 - 1);
  ASSERT_FALSE(rec.plays.back().stopped);
  for (size_t i = 0; i + 1 < rec.plays.size(); ++i) ASSERT_TRUE(rec.plays[i].stopped) << i;
  beep->Stop();
  EXPECT_TRUE(rec.plays.back().stopped) << "the newest play is still found by its id";
}

TEST_F(AudioFixture, AHeldObjectSoundsUntilLetGoOrUntilItLosesItsCollider) {
  AudioSource* src = Source("Sounds/loop", /*loop=*/true);
  GameObject* cam = h.scene().CreateObject("Main Camera");
  cam->transform().SetPosition({0, 0, -10});
  cam->AddComponent<Camera>();
  GameObject& tool = src->gameObject();
  tool.AddComponent<BoxCollider>()->size = {2, 2, 0};
  tool.AddComponent<AudioWhileHeld>();
  const AudioRecord& rec = h.audio();

  h.PressAt({0, 0});
  ASSERT_EQ(rec.Count("loop"), 1u);
  h.DragTo({3, 3});  // off the collider: a drag is still a hold
  EXPECT_TRUE(src->isPlaying());
  h.Release();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_TRUE(rec.plays[0].stopped);

  h.PressAt({4, 4});  // a press elsewhere is not a hold of the tool
  EXPECT_EQ(rec.Count("loop"), 1u);
  h.Release();

  h.PressAt({0, 0});
  ASSERT_TRUE(src->isPlaying());
  GameObject::Destroy(tool.GetComponent<BoxCollider>());  // a finished tool loses its collider
  h.Step(2);
  EXPECT_FALSE(src->isPlaying()) << "the release never reaches it, the sound stops all the same";
  h.Release();
}

TEST_F(AudioFixture, AWatchingSourcePlaysWhileItsBehaviourRunsAndStopsWhenItGoes) {
  AudioSource* hum = Source("Sounds/loop", /*loop=*/true);
  auto* lights = hum->gameObject().AddComponent<AudioWhileHeld>();  // any behaviour will do
  lights->SetEnabled(false);
  hum->gameObject().AddComponent<AudioWhileEnabled>()->watch = lights;
  h.Step();
  EXPECT_FALSE(hum->isPlaying());
  lights->SetEnabled(true);
  h.Step();
  EXPECT_TRUE(hum->isPlaying());
  lights->SetEnabled(false);
  h.Step();
  EXPECT_FALSE(hum->isPlaying());
  lights->SetEnabled(true);
  h.Step();
  GameObject::Destroy(lights);
  h.Step(2);
  EXPECT_FALSE(hum->isPlaying());
  EXPECT_EQ(h.audio().Count("loop"), 2u);

  // Without a source to drive, one error line and silence.
  GameObject* bare = h.scene().CreateObject("Bare");
  bare->AddComponent<AudioWhileEnabled>()->watch = bare->AddComponent<AudioWhileHeld>();
  auto* player = bare->AddComponent<MusicPlayer>();
  h.Step(3);
  player->Switch(nullptr);
  EXPECT_EQ(h.log().Count(LogLevel::kError), 3u) << "no track at wake-up, no source, no track";
  EXPECT_TRUE(h.log().Contains(LogLevel::kError, "AudioWhileEnabled \"Bare\": no AudioSource"));
}

// The dummy driver is a real device that plays into nothing, in real time.
struct DeviceAudioFixture : AudioFixture {
  DeviceAudioFixture() : AudioFixture("dummy") {}
};

TEST_F(DeviceAudioFixture, ChannelsFollowPlayStopMuteAndTheAppPause) {
  ASSERT_TRUE(Audio::Open()) << "no dummy audio driver in this SDL build";
  const HeldDevice held;  // the one-shot below must still be playing when it is counted
  ASSERT_NE(held.id, 0u);
  AudioSource* music = Source("Sounds/loop", /*loop=*/true);
  music->volume = 0.5f;
  music->Play();
  ASSERT_GE(music->channel(), 0);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(Mix_Volume(music->channel(), -1), MIX_MAX_VOLUME / 2);

  Audio::SetMuted(true);
  EXPECT_EQ(Mix_Volume(music->channel(), -1), 0);
  Audio::SetMuted(false);
  EXPECT_EQ(Mix_Volume(music->channel(), -1), MIX_MAX_VOLUME / 2);
  music->volume = 1;
  h.Step();
  EXPECT_EQ(Mix_Volume(music->channel(), -1), MIX_MAX_VOLUME);

  AppPause::Set(true);
  EXPECT_EQ(Mix_Paused(music->channel()), 1);
  AppPause::Set(false);
  EXPECT_EQ(Mix_Paused(music->channel()), 0);

  music->PlayOneShot(Resources::Load<AudioClip>("Sounds/beep"));
  EXPECT_EQ(Mix_Playing(-1), 2);
  music->Stop();
  EXPECT_FALSE(music->isPlaying());
  EXPECT_EQ(Mix_Playing(-1), 0) << "Stop ends the one-shots too";
  EXPECT_EQ(h.log().Count(LogLevel::kWarning), 0u);
}

TEST_F(DeviceAudioFixture, AClipThatEndsIsNoLongerPlayingAndItsChannelCanBeReused) {
  ASSERT_TRUE(Audio::Open());
  AudioSource* beep = Source("Sounds/beep");
  {
    const HeldDevice held;  // playing until the device is let go, however long this takes
    ASSERT_NE(held.id, 0u);
    beep->Play();
    ASSERT_TRUE(beep->isPlaying());
  }
  const int channel = beep->channel();
  // The device plays in real time: wait (generously) for the quarter second to run out.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (beep->isPlaying() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(beep->isPlaying());
  h.Step();
  ASSERT_EQ(h.audio().Count("beep"), 1u);
  EXPECT_TRUE(h.audio().plays[0].stopped) << "the record hears the device's end of the clip";

  // Another source on the same channel must not make the first one read as playing.
  AudioSource* other = h.scene().CreateObject("Other")->AddComponent<AudioSource>();
  other->clip = Resources::Load<AudioClip>("Sounds/loop");
  other->loop = true;
  other->Play();
  EXPECT_EQ(other->channel(), channel);
  EXPECT_FALSE(beep->isPlaying());
  EXPECT_TRUE(other->isPlaying());
}

}  // namespace
}  // namespace cw
