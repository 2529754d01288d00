// One whole autoplay with SDL's disk audio driver, which writes what the game mixes into a file in
// real time: the captured stream must not be silent while a tool is dragged, and a dragged tool
// must be heard over the music. The autoplay logs where the sound stream is when each tool is
// picked up and let go ("held at audio frame N"), and its frames keep pace with the stream, so the
// drag is found in the file by those positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Stereo 16-bit frames as the game's device mixes them (44.1 kHz, two channels).
std::vector<int16_t> ReadStream(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<int16_t> samples;
  int16_t buf[4096];
  while (in.read(reinterpret_cast<char*>(buf), sizeof buf) || in.gcount() > 0)
    samples.insert(samples.end(), buf, buf + in.gcount() / 2);
  return samples;
}

// Loudness (RMS) of each tenth of a second from frame `from` to frame `to`.
std::vector<double> Blocks(const std::vector<int16_t>& s, int64_t from, int64_t to, int rate) {
  std::vector<double> out;
  const int64_t block = rate / 10;
  for (int64_t f = std::max<int64_t>(0, from); f + block <= to && (f + block) * 2 <= static_cast<int64_t>(s.size()); f += block) {
    double sum = 0;
    for (int64_t i = f * 2; i < (f + block) * 2; ++i) sum += static_cast<double>(s[i]) * s[i];
    out.push_back(std::sqrt(sum / (block * 2)));
  }
  return out;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

TEST(DiskAudio, TheCapturedStreamCarriesEachToolWhileItIsDragged) {
  const fs::path dir = fs::path(CW_BINARY_DIR) / "disk-audio";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path stream = dir / "stream.raw", log = dir / "log.txt";
  // The play up to a little past the brush's stage, not the whole wash: the stream is written in
  // real time, and what follows the brush (the machines, the finish drive) is not listened to. The
  // brush is let go near frame 2400 (a fixed number: headless frames are 1/60 s each); the 200
  // frames after it cover the 1.9 s listened to and the device's buffer.
  const std::string cmd = "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + stream.string() + "' '" + CW_CARWASH +
                          "' --headless --autoplay --frames 2600 --data-dir '" + (dir / "data").string() +
                          "' 2> '" + log.string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadText(log);
  const std::string text = ReadText(log);

  std::smatch m;
  ASSERT_TRUE(std::regex_search(text, m, std::regex("sound at (\\d+) frames a second"))) << text;
  const int rate = std::stoi(m[1]);
  ASSERT_EQ(rate, 44100);
  std::vector<std::pair<int64_t, int64_t>> drags;
  const std::regex held("tool (\\d) held at audio frame (\\d+)[\\s\\S]*?tool \\1 let go at audio frame (\\d+)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), held); it != std::sregex_iterator(); ++it)
    drags.emplace_back(std::stoll((*it)[2]), std::stoll((*it)[3]));
  ASSERT_EQ(drags.size(), 3u) << "sponge, shower and brush\n" << text;

  const std::vector<int16_t> s = ReadStream(stream);
  ASSERT_GT(s.size(), static_cast<size_t>(drags.back().second) * 2) << "the stream covers the last drag";
  const int64_t margin = rate / 10;  // the device's buffer either side
  // The washing music alone: the two seconds before the sponge is picked up.
  const double music = Median(Blocks(s, drags[0].first - 2 * rate - margin, drags[0].first - margin, rate));
  ASSERT_GT(music, 100) << "the washing music plays";
  for (size_t t = 0; t < drags.size(); ++t) {
    SCOPED_TRACE("tool " + std::to_string(t + 1));
    const auto [from, to] = drags[t];
    ASSERT_GT(to - from, rate / 2) << "the drag lasts a while in the stream";
    const std::vector<double> during = Blocks(s, from + margin, to - margin, rate);
    for (size_t b = 0; b < during.size(); ++b)
      EXPECT_GT(during[b], 100) << "a silent tenth of a second " << b << " into the drag";
    // The tool's loop comes on top of the music.
    EXPECT_GT(Median(during), 1.5 * music) << "during " << Median(during) << ", music alone " << music;
  }
  // Let go for good (the brush's stage is over), the loop stops: once the stage's sparkle has rung,
  // the music alone is heard until Next is pressed (two seconds later).
  const int64_t last = drags.back().second;
  const double after = Median(Blocks(s, last + 7 * rate / 10, last + 19 * rate / 10, rate));
  EXPECT_LT(after, 1.3 * music) << "after the brush " << after << ", music alone " << music;
}

}  // namespace
