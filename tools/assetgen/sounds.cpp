// Synthesised sound effects and the menu loop, written as 16-bit mono WAV in memory.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "tools/assetgen/assets.h"
#include "tools/assetgen/svg.h"

namespace cw::assetgen {
namespace {

constexpr double kTau = 2 * std::numbers::pi;

// Writes a 44-byte header and then two bytes per sample. The helpers emit the low byte first by
// shifting, so the result is little-endian, as WAV requires, whatever the host's byte order.
std::vector<uint8_t> Wav(const std::vector<double>& s, int rate) {
  std::vector<uint8_t> out;
  out.reserve(44 + s.size() * 2);
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back((v >> (8 * i)) & 0xff);
  };
  auto u16 = [&](uint16_t v) {
    out.push_back(v & 0xff);
    out.push_back(v >> 8);
  };
  // Byte by byte: g++ 12 takes a range insert into the empty vector for an overflow.
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
  };
  uint32_t data = static_cast<uint32_t>(s.size() * 2);
  tag("RIFF");
  // The RIFF size leaves out the tag and the size field itself, so it is 44 - 8 = 36 plus the
  // samples. One second at 22050 Hz gives 44100 + 36 = 44136.
  u32(36 + data);
  tag("WAVE");
  tag("fmt ");
  // The format block is 16 bytes long: PCM, one channel, sample rate, bytes per second, bytes per
  // frame and bits per sample. A change of sample width or channel count must alter these
  // together.
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  tag("data");
  u32(data);
  // Clamping comes first because a value beyond 1 would not fit in 16 bits. Going through int16_t
  // keeps the sign bits, so -1.0 becomes -32767.
  for (double v : s)
    u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767))));
  return out;
}

// Scales to the wanted peak and fades both ends a little so nothing clicks.
void Finish(std::vector<double>& s, double volume, int rate, bool loop) {
  // The tiny starting peak keeps a silent sound from dividing by zero.
  double peak = 1e-9;
  for (double v : s) peak = std::max(peak, std::abs(v));
  for (double& v : s) v *= volume / peak;
  // A fade would leave a dip at each repeat of a loop.
  if (loop) return;
  // The fade lasts 5 ms, 110 samples at 22050 Hz, but at most a quarter of the sound, so the two
  // ends never overlap.
  size_t f = std::min(s.size() / 4, static_cast<size_t>(rate * 0.005));
  for (size_t i = 0; i < f; ++i) {
    s[i] *= static_cast<double>(i) / f;
    s[s.size() - 1 - i] *= static_cast<double>(i) / f;
  }
}

// The filters remember their last output, so calls must follow sample order, and Low and Band
// share `lp`. A larger `a` lets more treble through; Band subtracts a second, slower low-pass to
// take out the rumble.
struct Noise {
  Rng rng;
  double lp = 0, lp2 = 0;
  explicit Noise(const std::string& seed) : rng(seed) {}
  double White() { return rng.Range(-1, 1); }
  double Low(double a) {
    lp += a * (White() - lp);
    return lp;
  }
  double Band(double a, double b) {
    lp += a * (White() - lp);
    lp2 += b * (lp - lp2);
    return lp - lp2;
  }
};

// Makes a looped sound seamless by cross-fading its tail into its head.
void LoopCrossfade(std::vector<double>& s, int rate) {
  size_t f = std::min(s.size() / 4, static_cast<size_t>(rate * 0.15));
  for (size_t i = 0; i < f; ++i) {
    double t = static_cast<double>(i) / f;
    // At i = 0 the head is wholly the first sample of the tail, which followed the sample that
    // becomes the last one after the cut, so the wrap carries on without a jump. The sound gets
    // shorter by f samples.
    s[i] = s[i] * t + s[s.size() - f + i] * (1 - t);
  }
  s.resize(s.size() - f);
}

// Note 69 is 440 Hz and 12 steps double the pitch, so 81 gives 880.
double Midi(int n) { return 440.0 * std::pow(2.0, (n - 69) / 12.0); }

// Turns one recipe into samples. The branches need not keep to -1..1, because Finish scales the
// result to the recipe's volume. Keys read with at() are required for their kind and throw when
// missing; the others have defaults.
std::vector<double> Synth(const nlohmann::json& r, int rate) {
  const std::string kind = r.at("kind");
  const double secs = r.value("seconds", 1.0);
  size_t n = static_cast<size_t>(secs * rate);
  std::vector<double> s(n, 0.0);
  Noise noise(r.value("name", std::string("x")));
  if (kind == "click") {
    double f = r.value("freq", 1400.0);
    for (size_t i = 0; i < n; ++i) {
      double t = static_cast<double>(i) / rate;
      s[i] = std::sin(kTau * f * t * (1 - t * 4)) * std::exp(-t * 70) +
             0.3 * noise.White() * std::exp(-t * 300);
    }
  } else if (kind == "shutter") {
    // Each click a burst of bright noise over a short low knock.
    const double gap = r.value("gap", 0.07);
    // The second click is added over the fading first one at 0.7 of its strength.
    for (double at : {0.0, gap})
      for (size_t i = static_cast<size_t>(at * rate); i < n; ++i) {
        double t = static_cast<double>(i) / rate - at;
        s[i] += (0.8 * noise.White() * std::exp(-t * 180) +
                 0.5 * std::sin(kTau * 190 * t) * std::exp(-t * 60)) *
                (at == 0 ? 1.0 : 0.7);
      }
  } else if (kind == "water") {
    for (size_t i = 0; i < n; ++i) {
      double t = static_cast<double>(i) / rate;
      s[i] = noise.Band(0.35, 0.02) * (0.8 + 0.2 * std::sin(kTau * 3.1 * t)) +
             0.25 * noise.White() * 0.3;
    }
    LoopCrossfade(s, rate);
  } else if (kind == "foam" || kind == "arpeggio") {
    if (kind == "foam") {
      for (size_t i = 0; i < n; ++i) s[i] = 0.15 * noise.Low(0.2);
      int pops = r.value("pops", 30);
      for (int p = 0; p < pops; ++p) {
        // Starts stay out of the last 0.06 s, leaving room for a pop of 0.05 s.
        size_t at = static_cast<size_t>(noise.rng.Range(0, secs - 0.06) * rate);
        double f0 = noise.rng.Range(500, 1500);
        for (size_t i = 0; i < static_cast<size_t>(0.05 * rate) && at + i < n; ++i) {
          double t = static_cast<double>(i) / rate;
          s[at + i] += 0.5 * std::sin(kTau * f0 * (1 + 12 * t) * t) * std::exp(-t * 80);
        }
      }
    } else {
      const auto& notes = r.at("notes");
      // The extra step lets the last note ring: four notes in one second start 0.2 s apart, and
      // the last has 0.4 s left.
      double step = secs / (notes.size() + 1);
      for (size_t k = 0; k < notes.size(); ++k) {
        double f = notes[k];
        size_t at = static_cast<size_t>(k * step * rate);
        for (size_t i = 0; at + i < n; ++i) {
          double t = static_cast<double>(i) / rate;
          s[at + i] +=
              (std::sin(kTau * f * t) + 0.3 * std::sin(kTau * 2 * f * t)) * std::exp(-t * 9);
        }
      }
    }
  } else if (kind == "scrub") {
    double sps = r.value("strokes_per_second", 4.0);
    for (size_t i = 0; i < n; ++i) {
      double t = static_cast<double>(i) / rate;
      // The absolute value makes every half wave a stroke, so pi rather than kTau gives `sps`
      // strokes per second.
      double env = std::pow(std::abs(std::sin(std::numbers::pi * sps * t)), 1.5);
      s[i] = noise.Band(0.6, 0.12) * env;
    }
  } else if (kind == "machine") {
    double hum = r.value("hum", 55.0);
    for (size_t i = 0; i < n; ++i) {
      double t = static_cast<double>(i) / rate;
      s[i] = 0.5 * std::sin(kTau * hum * t) + 0.25 * std::sin(kTau * 2 * hum * t) +
             0.12 * std::sin(kTau * 3 * hum * t) +
             0.35 * noise.Band(0.3, 0.03) * (0.7 + 0.3 * std::sin(kTau * 2 * t));
    }
    LoopCrossfade(s, rate);
  } else if (kind == "horn") {
    const auto& notes = r.at("notes");
    // The length is split into a beep, a pause of 0.2 beep and a second beep: 1.1 s gives 0.5, 0.1
    // and 0.5. During the pause k is -1 and the samples stay zero.
    double beep = secs / 2.2;
    for (size_t i = 0; i < n; ++i) {
      double t = static_cast<double>(i) / rate;
      int k = t < beep ? 0 : (t > beep * 1.2 ? 1 : -1);
      if (k < 0) continue;
      double tt = t - (k == 0 ? 0 : beep * 1.2),
             f = notes.at(std::min<size_t>(k, notes.size() - 1));
      // Rises over the first 1/60 s of a beep and falls over its last 1/30 s.
      double env = std::min(1.0, tt * 60) * std::min(1.0, (beep - tt) * 30);
      if (env <= 0) continue;
      double v = 0;
      for (int h = 1; h <= 6; ++h) v += std::sin(kTau * f * h * tt) / h * (h % 2 ? 1 : 0.6);
      v += 0.6 * std::sin(kTau * f * 1.26 * tt);  // a third on top: a cheerful two-note chord
      s[i] = v * env;
    }
  } else if (kind == "music") {
    double beat = 60.0 / r.value("bpm", 120.0);
    const auto& mel = r.at("melody");
    const auto& bass = r.at("bass");
    // The longer track sets the length, which replaces "seconds"; the shorter one is silent once
    // it runs out. A note of 0 is a rest.
    size_t beats = std::max(mel.size(), bass.size());
    n = static_cast<size_t>(beats * beat * rate);
    s.assign(n, 0.0);
    for (size_t b = 0; b < beats; ++b) {
      size_t at = static_cast<size_t>(b * beat * rate);
      for (size_t i = 0; i < static_cast<size_t>(beat * rate); ++i) {
        double t = static_cast<double>(i) / rate;
        double v = 0;
        int m = b < mel.size() ? mel[b].get<int>() : 0;
        if (m > 0) {
          double f = Midi(m);
          v +=
              0.5 * (std::sin(kTau * f * t) + 0.25 * std::sin(kTau * 2 * f * t)) * std::exp(-t * 4);
        }
        int bn = b < bass.size() ? bass[b].get<int>() : 0;
        if (bn > 0) {
          double f = Midi(bn), ph = std::fmod(f * t, 1.0);
          v += 0.35 * (ph < 0.5 ? 1 : -1) * 0.5 * std::exp(-t * 6);
        }
        // Kick on every beat, a hat on the off-beat.
        v += 0.6 * std::sin(kTau * 60 * t * (1 - t)) * std::exp(-t * 25);
        double th = t - beat / 2;
        if (th > 0) v += 0.15 * noise.White() * std::exp(-th * 90);
        s[at + i] += v;
      }
    }
    // Returns here because the shared Finish below would treat music as a one-off sound and fade
    // its ends.
    Finish(s, r.value("volume", 0.5), rate, true);
    return s;
  } else {
    throw std::runtime_error("sounds.json: unknown kind '" + kind + "'");
  }
  Finish(s, r.value("volume", 0.5), rate, kind == "water" || kind == "machine");
  return s;
}

}  // namespace

void AddSounds(const nlohmann::json& recipes, AssetList& out) {
  int rate = recipes.value("sample_rate", 22050);
  if (!recipes.contains("sounds")) throw std::runtime_error("sounds.json: missing \"sounds\"");
  for (const auto& r : recipes["sounds"]) {
    if (!r.contains("name") || !r.contains("kind"))
      throw std::runtime_error("sounds.json: a sound needs name and kind");
    std::vector<double> s = Synth(r, rate);
    // The duration comes from the finished samples, since looped kinds lose their cross-fade and
    // music sets its own length.
    out.sounds.push_back({"Sounds/" + r["name"].get<std::string>(), Wav(s, rate),
                          static_cast<double>(s.size()) / rate});
  }
}

}  // namespace cw::assetgen
