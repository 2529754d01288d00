// cw_assetgen: writes every game picture as SVG, turns stale ones into PNG with rsvg-convert,
// synthesises the sounds and writes manifest.json. Outputs are only rewritten when their source
// text changed, and PNGs only re-rendered when older than their SVG, so a rebuild is cheap.
// The check data of the washing canvases is only listed here ("check_data" in the manifest);
// tools/check_data.cmake makes the files from the finished PNGs with cw_checkdata.
//
//   cw_assetgen --src <repo>/assets --out <build>/assets --svg <build>/assets_svg [--jobs N]
//               [--font <file.ttf>]
//   cw_assetgen --pack <build>/assets --out <build>/assets.pak   (after the check data is made)
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

#include "tools/assetgen/assets.h"
#include "tools/assetgen/ship.h"

// Runs the whole asset build in one process. main reads three JSON files, lets the Add functions
// collect pictures, sounds and check entries in one AssetList, writes the SVGs, and hands the
// out-of-date ones to a pool of threads that each wait on one rsvg-convert at a time. Only after
// the pool has finished without a failure does it write the sounds, measure the finished PNGs and
// write the manifest, because the manifest takes its sizes from those files. Giving both --pack
// and --out skips all of this and calls PackAssets. The exit code is 0 for success, 1 for a failed
// step and 2 for missing arguments.
extern char** environ;

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A file that cannot be opened gives an empty string, not an error. The callers notice it later:
// json::parse throws on empty text and PngSize returns false.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Writes only when the content differs, so timestamps stay put for unchanged outputs.
bool WriteIfChanged(const fs::path& p, const std::string& content) {
  std::error_code ec;
  // The size is compared first, so the old file is only read when the lengths agree. If file_size
  // fails, its result does not match the content size and the file is written again.
  if (fs::exists(p, ec) && fs::file_size(p, ec) == content.size() && ReadFile(p) == content)
    return false;
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + p.string());
  return true;
}

// Reads the size from the fixed start of a PNG: 8 signature bytes, 4 length bytes and the 4
// letters IHDR, then the width at offset 16 and the height at offset 20. The 24-byte minimum keeps
// the last read, bytes 20 to 23, inside the string. On false, w and h are left as they were.
bool PngSize(const fs::path& p, int& w, int& h) {
  std::string s = ReadFile(p);
  if (s.size() < 24 || s.compare(1, 3, "PNG") != 0) return false;
  auto be = [&](size_t o) {
    // Numbers in a PNG are big-endian, so 00 00 07 80 gives 7 * 256 + 128 = 1920. The casts matter
    // because char may be signed, and a byte such as 80 would otherwise turn negative and spoil
    // the higher bits.
    return (static_cast<unsigned char>(s[o]) << 24) | (static_cast<unsigned char>(s[o + 1]) << 16) |
           (static_cast<unsigned char>(s[o + 2]) << 8) | static_cast<unsigned char>(s[o + 3]);
  };
  w = be(16);
  h = be(20);
  return true;
}

bool RunRsvg(int width, const fs::path& svg, const fs::path& png) {
  std::string w = std::to_string(width), in = svg.string(), out = png.string();
  // Lies in the same folder as the final file, so the rename stays within one file system. When a
  // run fails, the PNG keeps its old time or stays missing, and the next build finds it stale
  // again.
  std::string tmp = out + ".tmp";
  // The program is started without a shell, so spaces in paths need no quoting. The array points
  // into w, in and tmp, which must therefore stay alive and unchanged until the spawn call
  // returns.
  char* argv[] = {const_cast<char*>("rsvg-convert"),
                  const_cast<char*>("-w"),
                  w.data(),
                  in.data(),
                  const_cast<char*>("-o"),
                  tmp.data(),
                  nullptr};
  pid_t pid;
  if (posix_spawnp(&pid, "rsvg-convert", nullptr, nullptr, argv, environ) != 0) return false;
  int status = 0;
  // WEXITSTATUS only means something after a normal exit, so WIFEXITED is tested first; a
  // converter killed by a signal counts as failed.
  if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  std::error_code ec;
  fs::rename(tmp, out, ec);  // atomic, so an interrupted build never leaves a half PNG
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path src, out, svgdir, font, pack;
  std::string only;
  // hardware_concurrency may return 0 when the count is unknown, so the default is at least 2
  // threads: 0 and 1 give 2, 8 gives 8.
  int jobs = static_cast<int>(std::max(2u, std::thread::hardware_concurrency()));
  // Arguments are taken in pairs of flag and value. An unknown flag is skipped together with its
  // value, and a last word without a value is ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--src")
      src = argv[i + 1];
    else if (a == "--out")
      out = argv[i + 1];
    else if (a == "--svg")
      svgdir = argv[i + 1];
    else if (a == "--jobs")
      jobs = std::max(1, std::atoi(argv[i + 1]));
    else if (a == "--only")
      only = argv[i + 1];
    else if (a == "--font")
      font = argv[i + 1];
    else if (a == "--pack")
      pack = argv[i + 1];
  }
  // Checked before the usage test, since packing needs neither --src nor --svg.
  if (!pack.empty() && !out.empty()) {
    try {
      const size_t n = cw::assetgen::PackAssets(pack, out);
      std::cout << "cw_assetgen: packed " << n << " files into " << out.string() << "\n";
      return 0;
    } catch (const std::exception& e) {
      std::cerr << "cw_assetgen: error: " << e.what() << "\n";
      return 1;
    }
  }
  if (src.empty() || out.empty() || svgdir.empty()) {
    std::cerr
        << "usage: cw_assetgen --src <assets> --out <dir> --svg <dir> [--jobs N] [--only prefix]\n";
    return 2;
  }
  cw::assetgen::AssetList list;
  try {
    // The last two arguments turn on exceptions and allow comments in the JSON, so a syntax error
    // ends up in the catch block below.
    json vehicles = json::parse(ReadFile(src / "art" / "vehicles.json"), nullptr, true, true);
    json sounds = json::parse(ReadFile(src / "sounds" / "sounds.json"), nullptr, true, true);
    json pens = json::parse(ReadFile(src / "art" / "washing_pens.json"), nullptr, true, true);
    cw::assetgen::AddVehicles(vehicles, list);
    cw::assetgen::AddCustomisation(list);
    cw::assetgen::AddFaces(list);
    cw::assetgen::AddProps(list);
    cw::assetgen::AddUi(list);
    cw::assetgen::AddScenery(list);
    cw::assetgen::AddShowcase(list);
    cw::assetgen::AddSounds(sounds, list);
    cw::assetgen::AddWashingPens(pens, vehicles, list);
    // Runs after all the Add calls because a check entry may name a picture from any of them. Both
    // names must match a resource exactly.
    for (const auto& c : list.checks)
      for (const std::string& r : {c.picture, c.pen})
        if (std::none_of(list.images.begin(), list.images.end(),
                         [&](const auto& img) { return img.resource == r; }))
          throw std::runtime_error("washing_pens.json: " + c.resource + " needs \"" + r +
                                   "\", which no picture provides");
  } catch (const std::exception& e) {
    std::cerr << "cw_assetgen: error: " << e.what() << "\n";
    return 1;
  }
  // Sorting makes the manifest order independent of the order of the Add calls. It has to happen
  // before stale is filled, because stale holds positions in this list.
  std::sort(list.images.begin(), list.images.end(),
            [](const auto& a, const auto& b) { return a.resource < b.resource; });

  std::vector<size_t> stale;
  for (size_t i = 0; i < list.images.size(); ++i) {
    const auto& img = list.images[i];
    // rfind starting at position 0 can only match at the very front, so this is a prefix test:
    // with --only Props/ it keeps Props/brush and skips Faces/happy.
    if (!only.empty() && img.resource.rfind(only, 0) != 0) continue;
    fs::path svg = svgdir / (img.resource + ".svg");
    fs::path png = out / (img.resource + ".png");
    // The render width is part of the source, so changing it alone re-renders the PNG.
    WriteIfChanged(svg, img.svg + "<!-- rendered at -w " + std::to_string(img.width) + " -->\n");
    std::error_code ec;
    // WriteIfChanged leaves the time of an unchanged SVG alone, which is what makes this
    // comparison useful. A missing PNG is stale too, and its folder is made here before any
    // converter needs it.
    if (!fs::exists(png, ec) || fs::last_write_time(png, ec) < fs::last_write_time(svg, ec)) {
      fs::create_directories(png.parent_path());
      stale.push_back(i);
    }
  }
  std::atomic<size_t> next{0};
  std::atomic<int> failures{0};
  std::mutex log_mu;
  std::vector<std::thread> pool;
  for (int t = 0; t < jobs; ++t)
    pool.emplace_back([&] {
      // next++ hands each index to exactly one thread. With 5 stale pictures and 2 threads, 0 to 4
      // are each taken once, then both threads draw a number past the end and stop. The threads
      // only read list and stale, so the mutex is needed just to keep error lines whole.
      for (size_t k; (k = next++) < stale.size();) {
        const auto& img = list.images[stale[k]];
        if (!RunRsvg(img.width, svgdir / (img.resource + ".svg"), out / (img.resource + ".png"))) {
          std::lock_guard lock(log_mu);
          std::cerr << "cw_assetgen: error: rsvg-convert failed for " << img.resource << "\n";
          ++failures;
        }
      }
    });
  for (auto& t : pool) t.join();
  if (failures > 0) return 1;
  // A filtered run ends here, since PNGs outside the prefix may be missing or old and the manifest
  // loop needs them all.
  if (!only.empty()) return 0;

  int sounds_written = 0;
  // WriteIfChanged returns true for a real write, so adding the results counts the sounds that
  // changed.
  for (const auto& s : list.sounds)
    sounds_written +=
        WriteIfChanged(out / (s.resource + ".wav"), std::string(s.wav.begin(), s.wav.end()));

  json manifest = {{"pixels_per_unit", 100}, {"images", json::array()}, {"sounds", json::array()}};
  uintmax_t total = 0;
  for (const auto& img : list.images) {
    fs::path png = out / (img.resource + ".png");
    int w = 0, h = 0;
    if (!PngSize(png, w, h)) {
      std::cerr << "cw_assetgen: error: cannot read " << png << "\n";
      return 1;
    }
    // Compares the real width with the one asked for, which catches a PNG that does not belong to
    // this list. The height has no expected value and is recorded as found.
    if (w != img.width) {
      std::cerr << "cw_assetgen: error: " << img.resource << " is " << w << " px wide, expected "
                << img.width << "\n";
      return 1;
    }
    total += fs::file_size(png);
    manifest["images"].push_back({{"resource", img.resource},
                                  {"file", img.resource + ".png"},
                                  {"width", w},
                                  {"height", h},
                                  {"category", img.category}});
  }
  for (const auto& s : list.sounds) {
    total += s.wav.size();
    manifest["sounds"].push_back({{"resource", s.resource},
                                  {"file", s.resource + ".wav"},
                                  {"seconds", s.seconds},
                                  {"category", "sound"}});
  }
  manifest["check_data"] = json::array();
  for (const auto& c : list.checks)
    manifest["check_data"].push_back({{"resource", c.resource},
                                      {"file", c.resource + ".json"},
                                      {"picture", c.picture},
                                      {"pen", c.pen},
                                      {"brush_scale", c.brush_scale},
                                      {"min_alpha", c.min_alpha},
                                      {"canvas", c.canvas},
                                      {"tool", c.tool},
                                      {"category", "check_data"}});
  try {
    // font is an empty path when --font was not given. An exception here ends the run before
    // manifest.json is touched.
    manifest["files"] = cw::assetgen::ShipFiles(src, out, font);
  } catch (const std::exception& e) {
    std::cerr << "cw_assetgen: error: " << e.what() << "\n";
    return 1;
  }
  // Images and sounds only; the check data is a few KiB made after this (see check_data.cmake).
  manifest["total_bytes"] = total;
  WriteIfChanged(out / "manifest.json", manifest.dump(1) + "\n");
  std::cout << "cw_assetgen: " << list.images.size() << " images (" << stale.size()
            << " rendered), " << list.sounds.size() << " sounds (" << sounds_written
            << " written), " << list.checks.size() << " check data listed, " << total / 1024
            << " KiB in all\n";
  return 0;
}
